# The two entry points: `make run` and `make test`. Both set up a fresh Debian machine first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: run test setup build-release build-asan fuzz bench clean

run: setup build-release
	bash scripts/run-main.sh build/release

# The fuzzers run first so that CTest's summary is the last thing printed.
test: setup build-asan
	$(MAKE) fuzz
	ctest --preset asan

setup:
	bash scripts/setup.sh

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

clean:
	rm -rf build
