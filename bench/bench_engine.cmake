# The playout on the audio engine's no-audio output, on the virtual clock.
trevalon_benchmark(bench_engine ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp
  LINKS trevalon_module_playlist trevalon_module_playout trevalon_module_audio trevalon_module_core)
