# Time limits that catch a hung test, never a slow machine. Every test may
# run for five minutes; a test whose cost is over a twentieth of that is
# stopped at twenty times its cost instead. The costs are measured: the
# seconds each test took in a run of scripts/test on a fresh clone on an idle
# machine, in tests/TestCosts.txt, which scripts/test-costs writes from that
# run's CTest cost data. They also have CTest start the long tests first in a
# build directory with no cost data of its own yet.
#
# Read in two ways:
# - by CTest, after the discovered tests: every test's limit, and the listed
#   tests' cost;
# - by the check that runs after the other tests (cmake
#   -DVELMORA_TIMES_DIR=<dir> -P <this file>), which reads the seconds each
#   test took from its XML report in <dir>, prints the largest shares of
#   their limits, and fails when a test with no cost listed took more than a
#   twentieth of its limit. However loaded the machine, a test that stays
#   under that costs less when idle, so its limit is twenty times its cost or
#   more, as a listed test's is; one that does not must have its cost
#   measured, so that its limit grows with it.
set(velmora_default_limit 300)
set(velmora_limit_factor 20)
set(velmora_unlisted_share 20)

# velmora_<test name> = its cost in whole seconds.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/TestCosts.txt velmora_cost_lines REGEX "^[0-9]+ ")
set(velmora_listed)
foreach(velmora_line IN LISTS velmora_cost_lines)
  string(REGEX MATCH "^([0-9]+) (.+)$" velmora_match "${velmora_line}")
  set(velmora_cost_${CMAKE_MATCH_2} ${CMAKE_MATCH_1})
  list(APPEND velmora_listed "${CMAKE_MATCH_2}")
endforeach()

# The limit of a test, in seconds.
function(velmora_limit name out)
  set(limit ${velmora_default_limit})
  if(DEFINED velmora_cost_${name})
    math(EXPR scaled "${velmora_limit_factor} * ${velmora_cost_${name}}")
    if(scaled GREATER limit)
      set(limit ${scaled})
    endif()
  endif()
  set(${out} ${limit} PARENT_SCOPE)
endfunction()

if(NOT DEFINED VELMORA_TIMES_DIR)
  # (velmora_tests_TESTS: the discovered tests, named by their discovery.)
  set_tests_properties(${velmora_tests_TESTS} PROPERTIES TIMEOUT ${velmora_default_limit})
  foreach(velmora_name IN LISTS velmora_listed)
    velmora_limit("${velmora_name}" velmora_seconds)
    # A name no longer discovered is passed over by CTest.
    set_tests_properties("${velmora_name}" PROPERTIES COST ${velmora_cost_${velmora_name}} TIMEOUT ${velmora_seconds})
  endforeach()
  return()
endif()

# The check. Reports are named after their tests (test names are gtest's
# own, so Suite/Fixture.Test/0 has its report in Suite/Fixture.Test/0.xml).
file(GLOB_RECURSE velmora_reports RELATIVE ${VELMORA_TIMES_DIR} ${VELMORA_TIMES_DIR}/*.xml)
set(velmora_shares)
set(velmora_unmeasured)
foreach(velmora_report IN LISTS velmora_reports)
  string(REGEX REPLACE "\\.xml$" "" velmora_name "${velmora_report}")
  file(STRINGS ${VELMORA_TIMES_DIR}/${velmora_report} velmora_head REGEX "<testsuites " LIMIT_COUNT 1)
  if(NOT velmora_head MATCHES " time=\"([0-9]+)(\\.([0-9]*))?")
    message(FATAL_ERROR "${velmora_report}: no time in the report")
  endif()
  # Milliseconds, from gtest's seconds with up to three decimals.
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 velmora_fraction)
  math(EXPR velmora_ms "${CMAKE_MATCH_1} * 1000 + 1${velmora_fraction} - 1000")
  velmora_limit("${velmora_name}" velmora_seconds)
  # Its share of the limit in tenths of a per cent, padded for sorting.
  math(EXPR velmora_permille "${velmora_ms} / ${velmora_seconds}")
  string(LENGTH "${velmora_permille}" velmora_digits)
  string(SUBSTRING "0000${velmora_permille}" ${velmora_digits} 4 velmora_key)
  math(EXPR velmora_tenths "${velmora_ms} / 100")
  string(REGEX REPLACE "([0-9])$" ".\\1" velmora_time "0${velmora_tenths}")
  string(REGEX REPLACE "^0([0-9])" "\\1" velmora_time "${velmora_time}")
  set(velmora_time "${velmora_time} s of ${velmora_seconds} s")
  list(APPEND velmora_shares "${velmora_key} ${velmora_name}: ${velmora_time}")
  math(EXPR velmora_allowed_ms "1000 * ${velmora_seconds} / ${velmora_unlisted_share}")
  if(NOT DEFINED velmora_cost_${velmora_name} AND velmora_ms GREATER velmora_allowed_ms)
    list(APPEND velmora_unmeasured "${velmora_name} (${velmora_time})")
  endif()
endforeach()
list(LENGTH velmora_reports velmora_count)
list(SORT velmora_shares ORDER DESCENDING)
list(SUBLIST velmora_shares 0 5 velmora_top)
list(TRANSFORM velmora_top REPLACE "^0*([0-9]*[0-9])([0-9]) " "\\1.\\2 % ")
list(JOIN velmora_top "\n  " velmora_top)
message("${velmora_count} tests; the largest shares of their limits:\n  ${velmora_top}")
if(velmora_unmeasured)
  list(JOIN velmora_unmeasured "\n  " velmora_unmeasured)
  message(FATAL_ERROR "Tests with no cost in tests/TestCosts.txt took more than 1/${velmora_unlisted_share} "
                      "of their limit:\n  ${velmora_unmeasured}\nMeasure the costs again (scripts/test-costs).")
endif()
