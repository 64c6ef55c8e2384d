nd_bench(core core.cpp LIBS engine::core)
