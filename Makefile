# make run   — install what is missing, build, start the program (under xvfb-run without a display)
# make test  — install what is missing, build, run every test
# make bench — the benchmarks, with their ratios against the baselines
# make build — build everything into build/
# make package — the Debian package build/skarvel-desktop_<version>_amd64.deb from a Release build

.PHONY: setup build run test bench package clean

setup:
	@scripts/setup

build: setup
	@scripts/build

run: build
	@scripts/run

test:
	@scripts/setup --packaging
	@scripts/test

bench: setup
	@scripts/bench

package:
	@scripts/setup --packaging
	@scripts/package

clean:
	rm -rf build
