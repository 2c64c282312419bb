trevalon_benchmark(bench_mix ${CMAKE_CURRENT_LIST_DIR}/bench_mix.cpp LINKS trevalon_audio_mixer PkgConfig::SOXR)
