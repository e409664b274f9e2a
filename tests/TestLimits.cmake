# Read by CTest after the discovered tests: the long tests' cost, so that a
# fresh build directory (with no cost data of CTest's own yet) starts them
# first, and their time limits. Each pair is a test and its time in seconds
# as measured in the whole suite on the 8-core machine while it was loaded
# (about 21 processes waiting, six tests at a time); the limit is three times
# that, so a hang is caught within minutes (the generator's test measured
# alone since its two runs go side by side). Every other test's limit is the
# 60 seconds given where the tests are discovered.
set(velmora_long_tests
  MinigameScreen.FromTheMapAMiniGameIsPlayedWithTheMouseToItsStarsOnTheMap 135
  Generator.WritesTheSameBytesOnEveryRun 40
  MinigameFlow.AWonLevelAndALostOneReachTheirResultsAndThePlayersProgress 98
  BoardSoakTest.RandomPlayReachesTheResultsOfEveryLevel 66
  BoardFlow.ANewPlayerWinsTheFirstLevelWithTheMouse 58
  InterlevelFlow.PlaySpotChooseALevelWinItAndComeBackToTheMap 54
  InterlevelFlow.LastLevelOfAChapterReturnsToTheChaptersAndTheLastOfAllToTheEnding 47
  MinigameScreen.LeftThroughTheMenuItsFirstTimePopupDoesNotComeBackOnTheMap 34
  BoardPlay.TheFirstLevelWonByFollowingTheHintsStoresItsStars 34
  MinigameRender.EveryLevelIsCoveredAtItsWidestAndClosestViewAtBothEnds 34
  Menus.OptionsPersistAcrossARestartAndExitSavesAndQuits 29
  Menus.CreditsRunAndReturnToTheMenu 26
  Loops/Raster.TrianglesMatchSdl/Wide 23
  Loops/Raster.TrianglesMatchSdl/Baseline 23
  Loops/Raster.SpritesMatchSdl/Wide 21
  Loops/Raster.SpritesMatchSdl/Baseline 21
  Intro.MissingPicturesMoveOnWithWarnings 20)
list(LENGTH velmora_long_tests velmora_count)
math(EXPR velmora_last "${velmora_count} - 1")
foreach(i RANGE 0 ${velmora_last} 2)
  math(EXPR j "${i} + 1")
  list(GET velmora_long_tests ${i} velmora_name)
  list(GET velmora_long_tests ${j} velmora_seconds)
  math(EXPR velmora_limit "3 * ${velmora_seconds}")
  # A name no longer discovered is passed over by CTest.
  set_tests_properties(${velmora_name} PROPERTIES COST ${velmora_seconds} TIMEOUT ${velmora_limit})
endforeach()
