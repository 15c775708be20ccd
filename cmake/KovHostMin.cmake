# Installs a build of this tree into a prefix of its own, builds the
# minimal host apps/host-min against the installed package and runs it.
#
#   cmake -DKOV_BUILD=<build dir> -DKOV_WORK=<scratch dir> -P cmake/KovHostMin.cmake
#
# The scratch folder is emptied first; the prefix is <scratch>/prefix and
# the host's build <scratch>/build. The host is compiled with the build's
# compiler, and with the sanitizers when the build has them (its libraries
# then need their run-time in the program).
foreach(v KOV_BUILD KOV_WORK)
  if(NOT ${v})
    message(FATAL_ERROR "KovHostMin: ${v} not given")
  endif()
endforeach()
get_filename_component(KOV_BUILD ${KOV_BUILD} ABSOLUTE)
get_filename_component(KOV_WORK ${KOV_WORK} ABSOLUTE)
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/../apps/host-min ABSOLUTE)
set(prefix ${KOV_WORK}/prefix)
set(build ${KOV_WORK}/build)
file(REMOVE_RECURSE ${KOV_WORK})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "host-min: ${what} failed (${rc})")
  endif()
endfunction()

run("install" ${CMAKE_COMMAND} --install ${KOV_BUILD} --prefix ${prefix} --component libraries)
run("install" ${CMAKE_COMMAND} --install ${KOV_BUILD} --prefix ${prefix} --component host)
set(configure ${CMAKE_COMMAND} -S ${source} -B ${build} -G Ninja -DCMAKE_PREFIX_PATH=${prefix})
load_cache(${KOV_BUILD} READ_WITH_PREFIX built_ CMAKE_CXX_COMPILER KOV_SANITIZE)
list(APPEND configure -DCMAKE_CXX_COMPILER=${built_CMAKE_CXX_COMPILER})
if(built_KOV_SANITIZE)
  set(flags "-fsanitize=address,undefined -fno-omit-frame-pointer")
  list(APPEND configure "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
endif()
run("configure" ${configure})
run("build" ${CMAKE_COMMAND} --build ${build})
run("run" ${build}/host_min)
