# The two entry points: `make run` and `make test`. Both set up a fresh Debian machine first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: run test test-builds setup check-includes build-run build-release build-asan fuzz bench clean demo-data mission-data body-data

run: setup build-run
	bash scripts/run-main.sh build/release

# The fuzzers build first and then run on half the cores while the asan and release builds, at a
# lower priority, take what the fuzzers leave: every fuzz target keeps its whole time on a core
# of its own. CTest runs last, so that its summary is the last thing printed. The release build
# is the one `make run` uses, so its warnings are checked here too, and its tests run as well:
# an optimised build finds faults the sanitizers hide.
test: setup check-includes
	$(MAKE) -j2 fuzz test-builds
	bash scripts/check-demo-data.sh build/asan
	bash scripts/check-mission-data.sh build/asan
	bash scripts/check-body-data.sh build/asan
	bash scripts/check-physics-data.sh build/asan
	bash scripts/check-model-data.sh build/asan
	ctest --preset release
	ctest --preset asan

# The two builds whose tests `make test` runs, below the fuzzers' priority.
test-builds:
	nice -n 10 $(MAKE) build-asan
	nice -n 10 $(MAKE) build-release

setup:
	bash scripts/setup.sh

# platform/ includes nothing of src/, src/system nothing of src/engine, the foundation nothing of
# the rest of src/system; the battle nothing of the AI and the scripts, the AI nothing of the
# scripts, the core both only from the files that own them; our own headers are included with
# quotes.
check-includes:
	python3 scripts/check-includes.py

# What `make run` runs and nothing more: the library and the host, which opens it. The data it
# plays is committed, so no tool is built; the tests and benchmarks wait for `make test`.
build-run:
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target varandels varandels_host

build-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

fuzz:
	bash scripts/run-fuzzers.sh $(FUZZ_SECONDS)

bench: setup build-release
	for b in build/release/bench/bench_*; do "$$b"; done

# Rewrites the committed demo battlefield and battle after a change to its tool or to the map format.
demo-data: build-release
	build/release/tools/make_demo_battlefield data/MAPS/Demo
	build/release/tools/make_demo_battle data/MAPS

# Rewrites the committed mission battles (data/MAPS/Mission*, data/MAPS/Scenario*, data/Terepek/)
# after a change to their tool, to a mission's battle in tools/missions/ or to a file format.
mission-data: build-release
	rm -rf data/MAPS/Mission* data/MAPS/Scenario* data/Terepek
	build/release/tools/make_mission_data data

# Rewrites the committed body descriptions (data/Bodies/) after a change to their tool, to the
# soldiers' frame trees or to the description format.
body-data: build-release
	rm -rf data/Bodies
	build/release/tools/make_body_data data

clean:
	rm -rf build
