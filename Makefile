# Thin wrapper over CMake. `make` builds the release programs into build/,
# `make sample` converts examples/sample.pdf into build/sample/ (frames) and
# build/sample/css/ (the layout for today's browsers), `make check`
# builds a sanitizer tree and runs every test, `make install` installs both
# programs side by side with shrinkle's two other names and the manual pages
# (PREFIX, DESTDIR as usual), `make uninstall` removes them again. `make fuzz`
# builds the libFuzzer programs with clang into build-fuzz/, `make fuzz-smoke`
# runs each for FUZZ_SECONDS on its seeds and fails on any finding.
PREFIX ?= /usr/local
DESTDIR ?=
# At most four parallel jobs unless asked for more.
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 4 ] && n=4; echo $$n)
CMAKE ?= cmake
GENERATOR ?= Ninja

FUZZ_SECONDS ?= 12

.PHONY: all configure build sample check install uninstall clean fuzz fuzz-smoke

all: build

configure:
	$(CMAKE) -S . -B build -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF

build: configure
	$(CMAKE) --build build -j $(JOBS)

sample: build
	rm -rf build/sample
	mkdir -p build/sample/css
	build/skrivel examples/sample.pdf build/sample/sample.html
	build/skrivel -css examples/sample.pdf build/sample/css/sample.html

check:
	$(CMAKE) -S . -B build-check -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DSKRIVEL_SANITIZE=ON -DSKRIVEL_WERROR=ON -DBUILD_TESTING=ON
	$(CMAKE) --build build-check -j $(JOBS)
	cd build-check && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

fuzz:
	CXX=clang++ $(CMAKE) -S . -B build-fuzz -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSKRIVEL_FUZZ=ON -DSKRIVEL_WERROR=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build build-fuzz -j $(JOBS) --target fuzz_all

fuzz-smoke: fuzz
	python3 fuzz/run_fuzzers.py --build build-fuzz --seconds $(FUZZ_SECONDS) --jobs $(JOBS) --smoke

install: build
	DESTDIR=$(DESTDIR) $(CMAKE) --install build --prefix $(PREFIX)

uninstall: configure
	DESTDIR=$(DESTDIR) $(CMAKE) -DPREFIX=$(PREFIX) -P build/uninstall.cmake

clean:
	rm -rf build build-check build-fuzz
