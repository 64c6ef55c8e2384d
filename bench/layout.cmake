nd_bench(layout layout.cpp LIBS engine::layout)
