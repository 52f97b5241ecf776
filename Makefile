# make run   — install what is missing, build, start the program (under xvfb-run without a display)
# make test  — install what is missing, build, run every test
# make bench — the benchmarks, with their ratios against the baselines
# make build — build everything into build/

.PHONY: setup build run test bench clean

setup:
	@scripts/setup

build: setup
	@scripts/build

run: build
	@scripts/run

test: setup
	@scripts/test

bench: setup
	@scripts/bench

clean:
	rm -rf build
