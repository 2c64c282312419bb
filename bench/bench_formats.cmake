trevalon_benchmark(bench_formats ${CMAKE_CURRENT_LIST_DIR}/bench_formats.cpp
  LINKS trevalon_formats PkgConfig::LIBXML2 nlohmann_json::nlohmann_json)
