# Run after a test program is linked (cmake -P): lists its tests and writes the CTest entries
# for them into OUT. A process of a sanitized test program costs a few tenths of a second before
# its first test and as much again for the leak check after its last, so the suites share
# processes: they are dealt, whole, into one entry per eight suites or so (named
# <program>/<n>, balanced by their count of tests). The tests matching OWN get a process and an
# entry of their own (named Suite.Test), so that slow ones run side by side. Only the tests
# matching FILTER are registered.
# Each entry writes its gtest report to REPORTS/<entry>.json, which test.sh counts.
# An entry of a program given OWN_DISPLAY=ON runs under an Xvfb of its own (LAUNCHER, the
# script that starts one), where no other window can take the focus from it.
# Inputs: EXE OUT KEY FILTER OWN REPORTS WORKDIR LABELS TIMEOUT ENV OWN_DISPLAY LAUNCHER.

cmake_minimum_required(VERSION 3.25)

function(list_tests filter out)
  execute_process(COMMAND "${EXE}" --gtest_list_tests "--gtest_filter=${filter}"
                  WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE text ERROR_VARIABLE err
                  RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${text}\n${err}")
  endif()
  # Parameter comments may hold characters that CMake lists do not survive.
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(names)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ #]+)" AND suite)
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
        list(APPEND names "${suite}.${test}")
      endif()
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" LABELS "${LABELS}")
list_tests("${FILTER}" chosen)
set(own)
if(OWN)
  list_tests("${OWN}" own)
endif()

set(script "# Written by cmake/gtest_groups.cmake from ${EXE}\n")
set(suites)
set(entries)   # name|filter pairs
foreach(t IN LISTS chosen)
  string(REGEX MATCH "^[^.]+" suite "${t}")
  if(t IN_LIST own)
    list(APPEND entries "${t}|${t}")
  else()
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      set(members_${suite})
    endif()
    list(APPEND members_${suite} "${t}")
  endif()
endforeach()

# The shared suites, dealt out: each in turn (the one with most tests first) to the group with
# the fewest tests so far.
list(LENGTH suites suite_count)
if(suite_count GREATER 0)
  math(EXPR group_count "(${suite_count} + 7) / 8")
  set(keyed)
  foreach(suite IN LISTS suites)
    list(LENGTH members_${suite} n)
    math(EXPR order "1000000 - ${n}")   # six digits: sorts as text, most tests first
    list(APPEND keyed "${order}|${suite}")
  endforeach()
  list(SORT keyed)
  get_filename_component(program "${EXE}" NAME)
  if(NOT KEY STREQUAL "all")
    string(APPEND program "-${KEY}")
  endif()
  math(EXPR last "${group_count} - 1")
  foreach(g RANGE ${last})
    set(load_${g} 0)
    set(group_${g})
  endforeach()
  foreach(k IN LISTS keyed)
    string(REGEX REPLACE "^[0-9]+\\|" "" suite "${k}")
    set(best 0)
    foreach(g RANGE ${last})
      if(load_${g} LESS load_${best})
        set(best ${g})
      endif()
    endforeach()
    list(LENGTH members_${suite} n)
    math(EXPR load_${best} "${load_${best}} + ${n}")
    list(APPEND group_${best} ${members_${suite}})
  endforeach()
  foreach(g RANGE ${last})
    math(EXPR number "${g} + 1")
    list(JOIN group_${g} ":" filter)
    if(group_count EQUAL 1)
      list(APPEND entries "${program}|${filter}")
    else()
      list(APPEND entries "${program}/${number}|${filter}")
    endif()
  endforeach()
endif()

foreach(e IN LISTS entries)
  string(REGEX MATCH "^[^|]+" name "${e}")
  string(REGEX REPLACE "^[^|]+\\|" "" filter "${e}")
  string(REPLACE "/" "_" report "${name}")
  set(launch "")
  if(OWN_DISPLAY)
    set(launch "[==[${LAUNCHER}]==] ")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] ${launch}[==[${EXE}]==] [==[--gtest_filter=${filter}]==] "
    "[==[--gtest_output=json:${REPORTS}/${report}.json]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
    "LABELS [==[${LABELS}]==]")
  if(TIMEOUT)
    string(APPEND script " TIMEOUT ${TIMEOUT}")
  endif()
  if(ENV)
    string(APPEND script " ENVIRONMENT [==[${ENV}]==]")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}.tmp" "${script}")
file(RENAME "${OUT}.tmp" "${OUT}")
