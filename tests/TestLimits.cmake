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
#   twentieth of its limit once the run's own slowness is taken out. How
#   slow the run was is read off the listed tests that cost five seconds or
#   more (shorter costs are too coarse, being rounded up to whole seconds):
#   the most that one of them took against what it costs, never below 1.
#   The load of a busy machine comes and goes over a run and slows some
#   tests several times as much as others (in a run at four jobs beside
#   other builds, from 1.4 to 4.6 times their costs, 2.6 the median), and
#   an unlisted test may be among the most slowed: so the most, which a
#   test idle under the share stays under however unevenly it was slowed.
#   A test under that share when idle has a limit twenty times its cost or
#   more, as a listed test's is; one over it must have its cost measured,
#   so that its limit grows with it. An idle run slows no listed test much,
#   and is held to the share itself.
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
set(velmora_unlisted)
set(velmora_ratios)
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
  # (Whole seconds and tenths by arithmetic: CMake's REGEX REPLACE applies
  # an anchored pattern again after its first match, so stripping a leading
  # zero from 0101.2 gave 11.2.)
  math(EXPR velmora_whole "${velmora_ms} / 1000")
  math(EXPR velmora_tenth "${velmora_ms} % 1000 / 100")
  set(velmora_time "${velmora_whole}.${velmora_tenth} s of ${velmora_seconds} s")
  list(APPEND velmora_shares "${velmora_key} ${velmora_name}: ${velmora_time}")
  if(DEFINED velmora_cost_${velmora_name})
    if(NOT velmora_cost_${velmora_name} LESS 5)
      # Per cent of its cost, padded for sorting.
      math(EXPR velmora_ratio "${velmora_ms} / (10 * ${velmora_cost_${velmora_name}})")
      string(LENGTH "${velmora_ratio}" velmora_digits)
      if(velmora_digits LESS 8)
        string(SUBSTRING "00000000${velmora_ratio}" ${velmora_digits} 8 velmora_ratio)
      endif()
      list(APPEND velmora_ratios "${velmora_ratio}")
    endif()
  else()
    list(APPEND velmora_unlisted "${velmora_ms}|${velmora_seconds}|${velmora_name} (${velmora_time})")
  endif()
endforeach()
# How much slower than its cost the most slowed listed test went, in per
# cent (100 at the least).
set(velmora_slowness 100)
list(LENGTH velmora_ratios velmora_ratio_count)
if(velmora_ratio_count GREATER 0)
  list(SORT velmora_ratios)
  list(GET velmora_ratios -1 velmora_most)
  math(EXPR velmora_most "${velmora_most} + 0")  # its padding off
  if(velmora_most GREATER 100)
    set(velmora_slowness ${velmora_most})
  endif()
endif()
set(velmora_unmeasured)
foreach(velmora_entry IN LISTS velmora_unlisted)
  string(REGEX MATCH "^([0-9]+)\\|([0-9]+)\\|(.*)$" velmora_match "${velmora_entry}")
  math(EXPR velmora_allowed_ms "10 * ${CMAKE_MATCH_2} * ${velmora_slowness} / ${velmora_unlisted_share}")
  if(CMAKE_MATCH_1 GREATER velmora_allowed_ms)
    list(APPEND velmora_unmeasured "${CMAKE_MATCH_3}")
  endif()
endforeach()
list(LENGTH velmora_reports velmora_count)
list(SORT velmora_shares ORDER DESCENDING)
list(SUBLIST velmora_shares 0 5 velmora_top)
list(TRANSFORM velmora_top REPLACE "^0*([0-9]*[0-9])([0-9]) " "\\1.\\2 % ")
list(JOIN velmora_top "\n  " velmora_top)
math(EXPR velmora_slowness_whole "${velmora_slowness} / 100")
math(EXPR velmora_slowness_part "${velmora_slowness} % 100")
if(velmora_slowness_part LESS 10)
  set(velmora_slowness_part "0${velmora_slowness_part}")
endif()
message("${velmora_count} tests, up to ${velmora_slowness_whole}.${velmora_slowness_part} times slower than their "
        "measured costs; the largest shares of their limits:\n  ${velmora_top}")
if(velmora_unmeasured)
  list(JOIN velmora_unmeasured "\n  " velmora_unmeasured)
  message(FATAL_ERROR "Tests with no cost in tests/TestCosts.txt took more than 1/${velmora_unlisted_share} "
                      "of their limit, this run's slowness taken out:\n  ${velmora_unmeasured}\n"
                      "Measure the costs again (scripts/test-costs).")
endif()
