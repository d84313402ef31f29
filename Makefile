# SPDX-License-Identifier: MIT
# Thin wrapper around CMake. `make run` and `make test` do all set-up.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
FUZZ_SECONDS ?= 30
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
PREFIX     ?= /usr/local

.PHONY: format all deps configure build dos run install package test test-debian-node test-sanitize test-fuzz bench rebaseline clean web serve-web web-test-deps

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUBRO_WEB_BUILD=$(abspath $(WEB_BUILD)) >/dev/null

# --no-print-directory: CMake's own progress lines only, without make's
# "Entering directory" around every step.
QUIET_MAKE := -- --no-print-directory

build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(QUIET_MAKE)

# The reader built for DOS (build/nubro-dos.exe), with its sizes against the
# container's program slot; fails when it does not fit.
dos: configure
	@cmake --build $(BUILD) --target dos -j $(JOBS) $(QUIET_MAKE)

# The reader in a window, on the demo issue that the build packs: only the
# reader and the demo issue are built here; `make test` builds the rest.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target nubro magazine $(QUIET_MAKE)
	@$(BUILD)/nubro --dir $(BUILD) $(ARGS)

# The programs, the demo issue, manual pages, desktop entry and icon under
# PREFIX (default /usr/local), staged under DESTDIR when that is set.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A .deb of the same files under /usr, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# ctest shows a skipped test as "Skipped" alone: its reason follows the run.
test: build web web-test-deps
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || status=$$?; \
	    scripts/skipped-tests $(BUILD); exit $$status

# The reader in a web page: build-web/site/ holds the deployable page and
# only it (index.html, the scripts, the WebAssembly module, icons and the
# demo issue, with precompressed copies); the rest of build-web/ is the build's own. Emscripten's optimiser finds its
# JavaScript parser through NODE_PATH.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web: build
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DNUBRO_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) $(QUIET_MAKE)

# Serves build-web/site/ on localhost (PORT=N for another port than 8080).
serve-web:
	@scripts/serve-web $(if $(PORT),--port $(PORT)) $(WEB_BUILD)/site

# The browser tests' packages (playwright-core, pngjs), as the lock file has them.
web-test-deps: tests/web/node_modules/.package-lock.json

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json tests/web/package.json
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error

# The browser tests on Debian 12's own Node.js, unpacked from the Debian
# archive into $(BUILD)/debian-node whatever node this machine has.
test-debian-node: build web web-test-deps
	@scripts/debian-node $(BUILD)/debian-node && echo "browser tests on Node.js $$($(BUILD)/debian-node/node --version)"
	NUBRO_TEST_NODE=$(abspath $(BUILD))/debian-node/node ctest --test-dir $(BUILD) -L web --output-on-failure

test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNUBRO_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS) $(QUIET_MAKE)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

test-fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUBRO_FUZZ=ON \
	    -DNUBRO_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz $(QUIET_MAKE)
	@cmake --build $(FUZZ_BUILD) --target run-fuzz $(QUIET_MAKE)

bench: build web web-test-deps
	@scripts/install-deps --bench
	@cmake --build $(BUILD) --target run-bench

# Formats every C++ file as .clang-format says (`make test` checks it).
format: deps
	@scripts/check-format --fix

# Regenerates the golden files in tests/golden/ (every test labelled golden); review the diff.
rebaseline: build
	NUBRO_REBASELINE=1 ctest --test-dir $(BUILD) -L golden --output-on-failure

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
