# Thin wrapper around CMake: `make run` plays, `make test` builds with sanitizers and runs
# every test, `make bench` runs the benchmarks on an optimised build.
JOBS ?= $(shell nproc)
CMAKE_FLAGS := -G Ninja $(if $(CI),-DTAXI_WERROR=ON)
RELEASE := build/release
# What `make run` plays; pass your own with `make run ARGS="..."`.
ARGS ?= --scene Scene_Game
ASAN := build/asan
# The render tests and benchmark draw with Mesa's software renderer on a virtual screen.
XVFB := xvfb-run -a -s "-screen 0 1280x720x24"

.PHONY: run test bench deps build format clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	scripts/with-mail-sink $(RELEASE)/taxi $(ARGS)

test: deps
	cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DTAXI_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(XVFB) ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(RELEASE)/bench_*; do echo "== $$b"; $(XVFB) $$b --benchmark_min_time=0.2; done

format:
	find engine game app tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
