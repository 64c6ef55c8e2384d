nd_bench(render render.cpp LIBS engine::render)
