# keldravin_precompile_headers(TARGET ARGS...): target_precompile_headers(TARGET ARGS...) where a
# precompiled header is sound for this compiler at this tree's flags; nothing where it is not, and
# each source is then compiled on the includes it names.
#
# GCC 12 does not keep the diagnostic pragmas of a header it precompiles. The standard library
# silences with such pragmas the optimiser's -Warray-bounds and -Wstringop-overflow about
# std::string's own copies (bits/char_traits.h): an optimised tree whose test programs take
# GoogleTest's header precompiled would stop on those warnings, made errors. Whether the pragmas
# hold is tried once a configure: a header that silences an out-of-bounds read in an inline
# function is precompiled and used with the tree's own flags. That read is only found where the
# optimiser tracks the ranges of values, as the library's are (not at -O0 or -Og), so the
# sanitized -Og tree keeps its precompiled headers, and so would a compiler that keeps the pragmas.

function(keldravin_probe_precompiled_pragmas out)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(${out} ON PARENT_SCOPE)
    return()
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  if(KELDRAVIN_SANITIZE)
    list(APPEND flags -Og -fsanitize=address,undefined)
  endif()
  # -Winvalid-pch: a header GCC could not use would be read as text and prove nothing.
  list(APPEND flags -std=c++20 -Wall -Wextra -Werror -Winvalid-pch)
  set(dir ${CMAKE_BINARY_DIR}/pch-probe)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/probe.h
       "#pragma GCC diagnostic push\n"
       "#pragma GCC diagnostic ignored \"-Warray-bounds\"\n"
       "extern int gProbe[2];\n"
       "inline int ProbeRead(int i) { return gProbe[i]; }\n"
       "#pragma GCC diagnostic pop\n")
  file(WRITE ${dir}/probe.cpp "int ProbePastTheEnd() { return ProbeRead(3); }\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -x c++-header ${dir}/probe.h -o ${dir}/probe.h.gch
                  RESULT_VARIABLE made OUTPUT_QUIET ERROR_QUIET)
  set(used 1)
  if(made EQUAL 0)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -include ${dir}/probe.h -c ${dir}/probe.cpp -o ${dir}/probe.o
                    RESULT_VARIABLE used OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(used EQUAL 0)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

keldravin_probe_precompiled_pragmas(KELDRAVIN_PRECOMPILED_HEADERS)
if(KELDRAVIN_PRECOMPILED_HEADERS)
  message(STATUS "Precompiled headers: used")
else()
  message(STATUS "Precompiled headers: not used (the compiler drops a precompiled header's "
                 "diagnostic pragmas at this build type's flags)")
endif()

function(keldravin_precompile_headers target)
  if(KELDRAVIN_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} ${ARGN})
  endif()
endfunction()
