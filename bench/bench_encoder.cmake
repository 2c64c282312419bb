# The streaming encoder's graph on the no-audio output's virtual clock.
trevalon_benchmark(bench_encoder ${CMAKE_CURRENT_LIST_DIR}/bench_encoder.cpp
  LINKS trevalon_module_encoder trevalon_module_audio trevalon_module_core)
