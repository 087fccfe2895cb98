# Run after a test program is linked (cmake -P): lists its tests and writes the CTest entries
# for them into OUT. A process of a sanitized test program costs a few tenths of a second before
# its first test and as much again for the leak check after its last, so the suites share
# processes: they are dealt, whole, into one entry per two dozen suites or so (named
# <program>/<n>, balanced by their count of tests). OWN names the tests taken out of that deal,
# as items separated by commas, each a gtest filter: the tests an item matches (that no item
# before it took) each get a process and an entry of their own (named Suite.Test), so that slow
# ones run side by side; an item NAME=FILTER gives the tests it matches one process and one
# entry, named NAME, between them (tests of a second or two each, which would cost a process
# apiece for little). Only the tests matching FILTER are registered.
# Each entry writes its gtest report to REPORTS/<program>/<entry>.json, which test.sh counts (two
# programs may both have an entry of a name that KELDRAVIN_SLOW_TESTS gives).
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

# The regular expression that matches the full test names a gtest filter matches: patterns
# joined by ':', '*' any text, '?' any one character, those after a '-' taken back out.
function(filter_regex filter positive negative)
  set(pos "${filter}")
  set(neg "")
  if(filter MATCHES "^([^-]*)-(.*)$")
    set(pos "${CMAKE_MATCH_1}")
    set(neg "${CMAKE_MATCH_2}")
  endif()
  if(pos STREQUAL "")
    set(pos "*")
  endif()
  foreach(part pos neg)
    set(re "")
    if(NOT ${part} STREQUAL "")
      string(REGEX REPLACE "([][.+()^$|\\])" "\\\\\\1" re "${${part}}")
      string(REPLACE "*" ".*" re "${re}")
      string(REPLACE "?" "." re "${re}")
      string(REPLACE ":" "|" re "${re}")
      set(re "^(${re})$")
    endif()
    set(${part}_re "${re}")
  endforeach()
  set(${positive} "${pos_re}" PARENT_SCOPE)
  set(${negative} "${neg_re}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" LABELS "${LABELS}")
string(REPLACE "," ";" OWN "${OWN}")
list_tests("${FILTER}" chosen)

set(script "# Written by cmake/gtest_groups.cmake from ${EXE}\n")
set(entries)   # name|filter pairs
set(own)       # the tests taken by an item of OWN
foreach(item IN LISTS OWN)
  set(name "")
  set(filter "${item}")
  if(item MATCHES "^([^=]+)=(.*)$")
    set(name "${CMAKE_MATCH_1}")
    set(filter "${CMAKE_MATCH_2}")
  endif()
  filter_regex("${filter}" positive negative)
  set(matched)
  set(members)
  foreach(t IN LISTS chosen)
    if(NOT t MATCHES "${positive}" OR (negative AND t MATCHES "${negative}"))
      continue()
    endif()
    list(APPEND matched "${t}")
    if(NOT t IN_LIST own)
      list(APPEND members "${t}")
      list(APPEND own "${t}")
    endif()
  endforeach()
  if(name AND members)
    list(JOIN members ":" joined)
    list(APPEND entries "${name}|${joined}")
  elseif(name AND matched)
    message(WARNING "${EXE}: every test of the entry ${name} (${filter}) was taken before it")
  else()
    foreach(t IN LISTS members)
      list(APPEND entries "${t}|${t}")
    endforeach()
  endif()
endforeach()

set(suites)
foreach(t IN LISTS chosen)
  string(REGEX MATCH "^[^.]+" suite "${t}")
  if(NOT t IN_LIST own)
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
  math(EXPR group_count "(${suite_count} + 23) / 24")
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
  get_filename_component(exe_name "${EXE}" NAME)
  set(launch "")
  if(OWN_DISPLAY)
    set(launch "[==[${LAUNCHER}]==] ")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] ${launch}[==[${EXE}]==] [==[--gtest_filter=${filter}]==] "
    "[==[--gtest_output=json:${REPORTS}/${exe_name}/${report}.json]==])\n"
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
