trevalon_benchmark(bench_rest ${CMAKE_CURRENT_LIST_DIR}/bench_rest.cpp
  LINKS trevalon_module_rest PkgConfig::CURL PkgConfig::CPPHTTPLIB)
