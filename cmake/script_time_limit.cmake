# velmora_script_time_limit(TEST...): each test script, which starts servers, terminals or a
# browser, is told a limit of its own 10 s under its CTest TIMEOUT (VELMORA_TIME_LIMIT, kept by
# run_script of tests/checks.py). CTest ends a test that overruns with SIGKILL, which gives the
# script no chance to end what it started or to remove its folders; at its own limit the script
# does both, and fails.
function(velmora_script_time_limit)
  foreach(test IN LISTS ARGN)
    get_test_property(${test} TIMEOUT seconds)
    math(EXPR own "${seconds} - 10")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT VELMORA_TIME_LIMIT=${own})
  endforeach()
endfunction()
