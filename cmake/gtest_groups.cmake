# Run after a test program is linked (cmake -P): lists its tests and writes the CTest entries
# for them into OUT. A process of a sanitized test program costs about half a second before its
# first test, so the tests of one suite share a process, one entry named after the suite; the
# tests matching OWN get a process and an entry of their own (named Suite.Test), so that slow
# ones run side by side. Only the tests matching FILTER are registered.
# Each entry writes its gtest report to REPORTS/<entry>.json, which test.sh counts.
# Inputs: EXE OUT KEY FILTER OWN REPORTS WORKDIR LABELS TIMEOUT ENV SERIAL.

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
foreach(suite IN LISTS suites)
  list(JOIN members_${suite} ":" filter)
  list(APPEND entries "${suite}|${filter}")
endforeach()

foreach(e IN LISTS entries)
  string(REGEX MATCH "^[^|]+" name "${e}")
  string(REGEX REPLACE "^[^|]+\\|" "" filter "${e}")
  string(REPLACE "/" "_" report "${name}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] "
    "[==[--gtest_output=json:${REPORTS}/${report}.json]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
    "LABELS [==[${LABELS}]==]")
  if(TIMEOUT)
    string(APPEND script " TIMEOUT ${TIMEOUT}")
  endif()
  if(ENV)
    string(APPEND script " ENVIRONMENT [==[${ENV}]==]")
  endif()
  if(SERIAL)
    string(APPEND script " RUN_SERIAL TRUE")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}.tmp" "${script}")
file(RENAME "${OUT}.tmp" "${OUT}")
