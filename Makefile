# Thin wrapper around CMake: `make run` plays, `make test` builds with sanitizers and runs
# every test, `make bench` runs the benchmarks on an optimised build, `make assets` rebuilds
# the generated assets.
JOBS ?= $(shell nproc)
CMAKE_FLAGS := -G Ninja $(if $(CI),-DTAXI_WERROR=ON)
RELEASE := build/release
# What `make run` plays (the whole game from its first scene); pass your own with
# `make run ARGS="..."`, e.g. ARGS="--scene Scene_Game".
ARGS ?=
ASAN := build/asan
# The render tests and benchmark draw with Mesa's software renderer on a virtual screen.
XVFB := xvfb-run -a -s "-screen 0 1280x720x24"

.PHONY: run test bench deps configure build format assets clean fuzz soak install monkey sweep \
	web run-web

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(RELEASE) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(RELEASE) -j $(JOBS)

# The game plays against its own taxi-server and a local mail sink unless the settings name
# other servers. Only those two programs are built: the tests, benchmarks and fuzz programs
# are not needed to play.
RUN_TARGETS := taxi taxi-server

run: configure
	cmake --build $(RELEASE) -j $(JOBS) --target $(RUN_TARGETS)
	scripts/with-mail-sink scripts/run-with-servers $(RELEASE) $(ARGS)

test: deps
	cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DTAXI_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ../../scripts/with-postgres $(XVFB) ctest --output-on-failure -j $(JOBS)

# The monkey of `make test` (random keys, clicks and swipes from a fresh store through the whole
# game, ASan + UBSan) for longer: MONKEY_STEPS steps of 0.3 s of game time, from MONKEY_SEED.
MONKEY_STEPS ?= 20000
MONKEY_SEED ?= 23

monkey: deps
	cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DTAXI_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS) --target test_monkey
	cd $(ASAN) && TAXI_MONKEY_STEPS=$(MONKEY_STEPS) TAXI_MONKEY_SEED=$(MONKEY_SEED) $(XVFB) \
	    ctest --output-on-failure -R '^MonkeyTest[.]'

# The browser build (WebAssembly, WebGL 2) in build/web/game; its libraries are built once from
# Debian's source packages and kept in build/web/prefix. WEB_JOBS compiles at a time.
WEB_JOBS ?= 4

web: deps
	@scripts/install-deps --web
	scripts/web-libs $(WEB_JOBS)
	scripts/web-build $(WEB_JOBS)
	cd tests/web && npm ci --no-audit --no-fund --silent

# Serves the browser build with taxi-server on a free loopback port and prints its address.
run-web: build web
	scripts/run-web $(RELEASE)

# libFuzzer targets (clang, ASan + UBSan), FUZZ_SECONDS each; crashes land in tests/fuzz/regressions/.
FUZZ_SECONDS ?= 60
FUZZ := build/fuzz

fuzz: deps
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTAXI_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_targets
	scripts/fuzz $(FUZZ) $(FUZZ_SECONDS)

# Every bit of a saved progress file and of the store's ledger damaged in turn (SWEEP="--sample
# 2000" for a random sample): detected, harmless and silent readings, and coins lost.
SWEEP ?= --all

sweep: build
	cmake --build $(RELEASE) -j $(JOBS) --target damage_sweep
	$(RELEASE)/damage_sweep $(SWEEP)

# One hour of game time under the autopilot, ASan + LeakSanitizer, RSS once a minute.
SOAK_SECONDS ?= 3600

soak: deps
	cmake -S . -B $(ASAN) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DTAXI_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS) --target taxi
	scripts/soak $(ASAN) $(SOAK_SECONDS)

# make install PREFIX=/usr DESTDIR=/tmp/stage: the game, its assets, a desktop entry and icon.
PREFIX ?= /usr/local

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix "$(PREFIX)"

# The server's load benchmark (200 clients, SQLite and nginx on PostgreSQL) comes last.
bench: build
	@for b in $(RELEASE)/bench_*; do echo "== $$b"; $(XVFB) $$b --benchmark_min_time=0.2; done
	scripts/bench-server $(RELEASE)

# Regenerates every texture, sprite, sound, template and scene made by tools/.
assets:
	python3 tools/make_assets.py

format:
	find engine game app server tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
