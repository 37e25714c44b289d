# Quire: `make run` opens the default book, `make test` runs every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: all deps build run test test-asan fuzz bench install clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# HELP.DOC is found in the current directory, so the viewer starts in books/.
run: build
	cd books && ../$(BUILD)/quire $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIRE_SANITIZE=ON -DQUIRE_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUIRE_FUZZ=ON -DQUIRE_TESTS=ON -DQUIRE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets viewer_fuzz_targets
	scripts/run-fuzzers.sh $(FUZZ_BUILD)

bench: build
	scripts/run-benchmarks.sh $(BUILD)

install: build
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/doc/quire
	install -m 755 $(BUILD)/quire $(BUILD)/quire-book $(DESTDIR)$(PREFIX)/bin
	install -m 644 books/HELP.DOC $(DESTDIR)$(PREFIX)/bin
	install -m 644 README.md docs/*.md $(DESTDIR)$(PREFIX)/share/doc/quire

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
