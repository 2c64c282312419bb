# The engine alone (bench_script.cpp) and the program's scripts in a running instance
# (bench_script_host.cpp: background script events, RUNSCRIPT).
trevalon_benchmark(bench_script ${CMAKE_CURRENT_LIST_DIR}/bench_script.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_script_host.cpp
  LINKS trevalon_script trevalon_module_scripting_gui trevalon_module_core)
target_include_directories(bench_script PRIVATE ${PROJECT_SOURCE_DIR}/tests)
