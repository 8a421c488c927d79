# Set-up, build, tests, benchmarks, install and package of The Zymborks. Every target
# installs the Debian packages it needs first (as root with apt-get, otherwise it prints
# the command to run), and only those: playing needs no test framework.
BUILD_DIR ?= build
PACKAGE_DIR ?= $(BUILD_DIR)/package
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

RUN_PACKAGES := cmake g++ make libsdl2-dev libx11-dev zlib1g-dev console-data
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool \
                 x11-utils x11-xserver-utils x11-apps desktop-file-utils man-db appstream unzip openbox
BENCH_PACKAGES := $(RUN_PACKAGES) libbenchmark-dev libgtest-dev libx11-dev xvfb xdotool python3 time pulseaudio
PACKAGE_PACKAGES := cmake dpkg-dev lintian
# The Build-Depends of packaging/debian/control.in, by name (debhelper for its compat
# level), and build-essential, which every Debian build takes for granted.
DEB_BUILD_PACKAGES := build-essential $(shell sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[A-Z]/d;p}' \
                        packaging/debian/control.in | tr ',' '\n' | sed 's/^ *//;s/[^a-z0-9.+-].*//;s/-compat$$//' | xargs)
CLANG_PACKAGES := clang-14 libclang-rt-14-dev llvm-14
# The browser build: Debian's Emscripten with its prebuilt system libraries (nothing is
# downloaded), whose JavaScript optimiser needs node-acorn; g++ and zlib for the glyph
# table generator, which runs on this machine at build time.
WEB_PACKAGES := cmake make emscripten node-acorn g++ zlib1g-dev console-data python3
WEB_BUILD_DIR ?= $(BUILD_DIR)/web-build
WEB_DIR ?= $(BUILD_DIR)/web
WEB_PORT ?= 8000
# The page's own scripts (the service worker is written from its template), and the
# numbers (written by the build) and the table of the messages it shares with the game's
# worker.
PAGE_SCRIPTS := $(filter-out app/page/service_worker.js,$(wildcard app/page/*.js)) backends/web/message_table.js \
                $(WEB_BUILD_DIR)/constants.js
# The Windows build: SDL2 from Debian's source package (it needs dpkg-dev and a deb-src
# entry, which the target adds as root), the game cross-compiled with mingw-w64, a zip
# and an NSIS installer. SDL2 is built once into WINDOWS_DIR and reused.
WINDOWS_PACKAGES := cmake make g++ zlib1g-dev console-data libsdl2-dev dpkg-dev g++-mingw-w64-x86-64-win32 \
                    libz-mingw-w64-dev zip nsis
# The Windows programs' resources are read back by icoutils in their test.
WINDOWS_TEST_PACKAGES := icoutils
WINDOWS_DIR ?= $(BUILD_DIR)/windows
# Every time stamp of what the build packs: the last commit's, or in a source tarball the
# one its RELEASE file names.
SOURCE_DATE_EPOCH ?= $(shell sed -n 's/^date //p' RELEASE 2>/dev/null | grep . || git log -1 --format=%ct 2>/dev/null || echo 0)
VERSION := $(shell sed -n 's/^project.zymborks VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WINDOWS_ZIP := $(WINDOWS_DIR)/zymborks-$(VERSION)-win64.zip
WINDOWS_SETUP := $(WINDOWS_DIR)/zymborks-$(VERSION)-setup.exe

# The sanitizer build: the whole suite again, compiled by clang with address and
# undefined-behaviour checks, where any report ends the program with status 86 and so
# fails its test. Leaks are only excused inside system libraries (the suppression file);
# full stacks are kept so that those can be told apart.
ASAN_DIR ?= $(BUILD_DIR)/asan
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZER_ENV := ASAN_OPTIONS=exitcode=86:fast_unwind_on_malloc=0:detect_stack_use_after_return=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
                 UBSAN_OPTIONS=print_stacktrace=1:exitcode=86

# make fuzz: each libFuzzer target of fuzz/ for FUZZ_SECONDS, all at once, from its
# committed seeds in fuzz/corpus/NAME and what earlier runs found (build/fuzz/corpus/NAME).
# A crash, leak, hang (FUZZ_TIMEOUT seconds for one input) or sanitizer report fails it
# and leaves the input that caused it in build/fuzz/findings/NAME/; the log of each
# target is build/fuzz/NAME.log.
FUZZ_DIR ?= $(BUILD_DIR)/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10
FUZZ_TARGETS := draw_string music_string script high_score

.PHONY: all build build-tests build-asan fuzz run test bench install uninstall dist deb-src package release package-check screenshots web serve-web \
        web-test-deps windows windows-check windows-test-deps clean

all: build

# $(call need,PACKAGES): installs whichever of PACKAGES is missing.
define need
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	  else \
	    echo "Missing packages. Run:"; \
	    echo "  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

# $(call try_need,PROGRAM,PACKAGE,TEST): installs PACKAGE when PROGRAM is missing, for a
# test that is skipped, saying so, where it cannot be installed.
define try_need
	@if [ ! -x $(1) ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $(2); } || \
	      echo "$(2) could not be installed: $(3) will be skipped"; \
	  else \
	    echo "No $(2) for $(3). Run:"; \
	    echo "  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y $(2)"; \
	  fi; \
	fi
endef

# The game; a first build leaves out the tests and benchmarks.
build:
	$(call need,$(RUN_PACKAGES))
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DZYM_TESTS=OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-tests:
	$(call need,$(TEST_PACKAGES))
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DZYM_TESTS=ON \
	  -DZYM_WEB_PAGE=$(abspath $(WEB_DIR)) -DZYM_WEB_TEST_MODULES=$(abspath $(BUILD_DIR)/web-test/node_modules) \
	  -DZYM_WINDOWS_ZIP=$(abspath $(WINDOWS_ZIP))
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The game keeps its best score in the player's data folder; a first run starts from 0.
run: build
	$(BUILD_DIR)/zymborks

build-asan:
	$(call need,$(TEST_PACKAGES) $(CLANG_PACKAGES))
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYM_TESTS=ON -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
	cmake --build $(ASAN_DIR) -j $(JOBS)

fuzz:
	$(call need,$(RUN_PACKAGES) $(CLANG_PACKAGES))
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYM_TESTS=OFF -DZYM_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@cd $(FUZZ_DIR) && for t in $(FUZZ_TARGETS); do \
	  mkdir -p corpus/$$t findings/$$t; \
	  ( fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -print_final_stats=1 \
	      -artifact_prefix=findings/$$t/ corpus/$$t $(CURDIR)/fuzz/corpus/$$t > $$t.log 2>&1; \
	    echo $$? > $$t.status ) & \
	done; wait; \
	failed=0; for t in $(FUZZ_TARGETS); do \
	  if [ "$$(cat $$t.status)" = 0 ]; then \
	    echo "fuzz_$$t: clean. $$(grep -E '^#[0-9]+' $$t.log | tail -1)"; \
	  else \
	    failed=1; echo "fuzz_$$t: FAILED, reproducer in $(FUZZ_DIR)/findings/$$t/:"; ls findings/$$t; \
	    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' $$t.log | head -5; \
	  fi; \
	done; exit $$failed

test: build-tests build-asan web web-test-deps package-check windows-check windows-test-deps
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) --timeout 600

# The page's part runs the built page (make web) in the page test's browser.
bench: web web-test-deps
	$(call need,$(BENCH_PACKAGES))
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DZYM_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zymborks_bench bare_window zymborks zymborks-sim
	$(BUILD_DIR)/bench/zymborks_bench
	python3 bench/program_bench.py $(CURDIR)/$(BUILD_DIR)/zymborks $(CURDIR)/$(BUILD_DIR)/zymborks-sim \
	  $(CURDIR)/$(BUILD_DIR)/bench/bare_window
	python3 bench/sound_server_bench.py $(CURDIR)/$(BUILD_DIR)/zymborks $(CURDIR)/$(BUILD_DIR)/zymborks-sim \
	  $(CURDIR)/$(BUILD_DIR)/bench/bare_window
	NODE_PATH=$(CURDIR)/$(BUILD_DIR)/web-test/node_modules node bench/page_bench.js $(abspath $(WEB_DIR)) \
	  $(CURDIR)/bench/bare_page.html

# make install PREFIX=DIR (default /usr/local): the programs, menu entry, icons, manual
# pages, listing, README and licence (DESTDIR=DIR stages them under DIR, as a packager
# does), and the list of what it installed, for make uninstall.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)
	sed 's|^|$(DESTDIR)|' $(BUILD_DIR)/install_manifest.txt > $(BUILD_DIR)/installed.txt

# make uninstall: removes what the last make install installed (under its DESTDIR, which
# CMake's manifest leaves out), and the folders that leaves empty of the ones it
# installed into.
uninstall:
	@test -f $(BUILD_DIR)/installed.txt || { echo "$(BUILD_DIR)/installed.txt is missing: nothing that make install put in place is known"; exit 1; }
	@xargs -d '\n' rm -fv -- < $(BUILD_DIR)/installed.txt
	@xargs -d '\n' -n 1 dirname < $(BUILD_DIR)/installed.txt | sort -u | xargs -d '\n' rmdir --ignore-fail-on-non-empty --
	@rm $(BUILD_DIR)/installed.txt

# make dist: $(DIST), the source of this checkout, which builds with CMake alone: every
# file git tracks, as the tree holds it, in one folder zymborks-VERSION/, and RELEASE
# naming the commit and its time (the build's time stamps, where there is no .git). Two
# clones of one commit give the same bytes: the names in order, every time the last
# commit's, no owner, the modes git keeps, no name or time in the gzip header. Changes
# not committed are packed as they stand, and said so.
RELEASE_DIR ?= $(BUILD_DIR)/release
DIST := $(RELEASE_DIR)/zymborks-$(VERSION).tar.gz
dist:
	@git rev-parse --is-inside-work-tree > /dev/null 2>&1 && [ "$$(git rev-parse --show-toplevel)" = "$(CURDIR)" ] || \
	  { echo "make dist packs a git checkout, and $(CURDIR) is none"; exit 1; }
	@stamp=$(RELEASE_DIR)/stamp && rm -rf $$stamp && mkdir -p $$stamp && \
	dirty=$$(git status --porcelain --untracked-files=no) && \
	{ echo "zymborks $(VERSION)"; \
	  echo "commit $$(git rev-parse HEAD)$${dirty:+ with changes not committed}"; \
	  echo "date $(SOURCE_DATE_EPOCH)"; } > $$stamp/RELEASE && \
	git ls-files -z | xargs -0 sh -c 'for f; do [ -e "$$f" ] && printf "%s\0" "$$f"; done' sh | \
	  tar -c --format=gnu --no-recursion --mtime=@$(SOURCE_DATE_EPOCH) --owner=0 --group=0 --numeric-owner \
	    --mode=u=rwX,go=rX --transform='s,^,zymborks-$(VERSION)/,' --null -T - -C $$stamp RELEASE | \
	  gzip -9 -n > $(DIST).new && mv $(DIST).new $(DIST) && rm -rf $$stamp && \
	echo "$(DIST): $$(sha256sum < $(DIST) | cut -c1-64)" && \
	if [ -n "$$dirty" ]; then \
	  echo "It holds changes not committed, so it is the source of no commit:"; echo "$$dirty"; \
	fi

# The Debian source package, in $(RELEASE_DIR)/: the tarball as the .orig.tar.gz, the
# debian/ folder that packaging/debian/debian.cmake writes from the tarball's own
# packaging/debian/ (the changelog from NEWS), as the .debian.tar.xz, and the .dsc.
# HOMEPAGE and MAINTAINER, where given, stand for the settings of packaging/settings.cmake.
DEB_SRC_DIR := $(BUILD_DIR)/deb-src
ZYM_SETTINGS = $(if $(HOMEPAGE),-DZYM_HOMEPAGE="$(HOMEPAGE)") $(if $(MAINTAINER),-DZYM_MAINTAINER="$(MAINTAINER)")
deb-src: dist
	$(call need,$(PACKAGE_PACKAGES))
	@rm -rf $(DEB_SRC_DIR) && mkdir -p $(DEB_SRC_DIR) && rm -f $(RELEASE_DIR)/zymborks_* && \
	cp $(DIST) $(DEB_SRC_DIR)/zymborks_$(VERSION).orig.tar.gz && tar -xzf $(DIST) -C $(DEB_SRC_DIR) && \
	source=$(DEB_SRC_DIR)/zymborks-$(VERSION) && \
	cmake -DDIR=$(abspath $(DEB_SRC_DIR))/zymborks-$(VERSION)/debian $(ZYM_SETTINGS) \
	  -P $$source/packaging/debian/debian.cmake && \
	(cd $(DEB_SRC_DIR) && dpkg-source -b zymborks-$(VERSION) > /dev/null) && \
	mv $(DEB_SRC_DIR)/zymborks_* $(RELEASE_DIR)/ && rm -rf $(DEB_SRC_DIR) && \
	ls $(RELEASE_DIR)/zymborks_*

# The Debian package, built from the source package as a distribution builds it: the
# .dsc and its files in an empty folder $(PACKAGE_DIR), unpacked by dpkg-source and built
# by dpkg-buildpackage (the tests that need no display included; DEB_BUILD_OPTIONS=nocheck
# leaves them out), which leaves the .deb, its debug symbols and the .changes there. Two
# builds of one commit give the same bytes: every time stamp is the changelog's, and the
# build folder's path is mapped out of the binaries.
package: deb-src
	$(call need,$(PACKAGE_PACKAGES) $(DEB_BUILD_PACKAGES))
	@rm -rf $(PACKAGE_DIR) && mkdir -p $(PACKAGE_DIR) && \
	cp $(RELEASE_DIR)/zymborks_$(VERSION)* $(PACKAGE_DIR)/ && cd $(PACKAGE_DIR) && \
	dpkg-source -x zymborks_$(VERSION)-*.dsc > /dev/null && \
	(cd zymborks-$(VERSION) && DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" \
	  dpkg-buildpackage -us -uc) > build.log 2>&1 || { tail -40 build.log; exit 1; }
	@ls $(PACKAGE_DIR)/*.deb

# The package as a packager judges it (part of make test): lintian finds no error and no
# warning in the .changes, the source package or the .deb, and a clone of this checkout
# in another folder (with the changes not committed applied) makes the same tarball and
# builds the same package.
PACKAGE_COPY := $(BUILD_DIR)/package-copy
package-check: package
	lintian --fail-on error,warning $(PACKAGE_DIR)/*.changes
	@rm -rf $(PACKAGE_COPY) && mkdir -p $(PACKAGE_COPY) && git clone -q --no-hardlinks . $(PACKAGE_COPY)/tree && \
	git diff --binary HEAD > $(PACKAGE_COPY)/changes.diff && \
	if [ -s $(PACKAGE_COPY)/changes.diff ]; then git -C $(PACKAGE_COPY)/tree apply --index $(abspath $(PACKAGE_COPY))/changes.diff; fi && \
	$(MAKE) -s -C $(PACKAGE_COPY)/tree package DEB_BUILD_OPTIONS=nocheck JOBS=$(JOBS) $(if $(HOMEPAGE),HOMEPAGE="$(HOMEPAGE)") \
	  $(if $(MAINTAINER),MAINTAINER="$(MAINTAINER)") > $(PACKAGE_COPY)/build.log 2>&1 || \
	  { cat $(PACKAGE_COPY)/build.log; exit 1; }
	@for file in $(DIST) $(RELEASE_DIR)/zymborks_* $(PACKAGE_DIR)/*.deb; do \
	  cmp $$file $(PACKAGE_COPY)/tree/$$file || { echo "$$file: a clone of the checkout made other bytes"; exit 1; }; \
	  echo "$$(sha256sum $$file): the same from a clone"; \
	done
	@rm -rf $(PACKAGE_COPY)

# The README's pictures, made by the headless runner from the test scripts.
screenshots: build
	@work=$$(mktemp -d) && printf '0\r\n' > $$work/ZYMBORHI.DAT && \
	(cd $$work && $(CURDIR)/$(BUILD_DIR)/zymborks-sim $(CURDIR)/tests/scripts/game_over.sim && \
	 $(CURDIR)/$(BUILD_DIR)/zymborks-sim $(CURDIR)/tests/scripts/clear_wave.sim) && \
	mkdir -p docs && cp $$work/title.png $$work/play.png $$work/game_over.png $$work/wave2.png docs/ && \
	rm -rf $$work && echo "docs/: title.png play.png game_over.png wave2.png"

# The page: build/web/ holds index.html and its scripts (app/page/*.js), the game's
# zymborks.js and zymborks.wasm (run in the page's worker), the icons, the app's manifest,
# the service worker that keeps them offline, the licences (licences.txt, which names the
# source tarball, LICENSE.txt, GPL-2.txt), and a gzip copy of each text file for
# serve-web. The service worker's cache is named after the files' contents, so every
# build that changes one replaces the offline copy.
# Emscripten's optimiser finds node-acorn only through NODE_PATH; without it emcc leaves
# a .wasm with no .js, so the pair is checked and moved in together.
web:
	$(call need,$(WEB_PACKAGES))
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DZYM_TESTS=OFF
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD_DIR) -j $(JOBS)
	@test -s $(WEB_BUILD_DIR)/zymborks.js && test -s $(WEB_BUILD_DIR)/zymborks.wasm || \
	  { echo "emcc made no zymborks.js beside zymborks.wasm (is node-acorn in /usr/share/nodejs?)"; exit 1; }
	@rm -rf $(WEB_DIR).new && mkdir -p $(WEB_DIR).new && \
	cp app/page/index.html app/page/manifest.webmanifest $(PAGE_SCRIPTS) $(WEB_BUILD_DIR)/zymborks.js \
	  $(WEB_BUILD_DIR)/zymborks.wasm $(WEB_BUILD_DIR)/icon-*.png $(WEB_BUILD_DIR)/icon.svg $(WEB_DIR).new/ && \
	{ cat packaging/licences.txt; echo; echo "The complete source of this build is zymborks-$(VERSION).tar.gz, released beside it."; } > $(WEB_DIR).new/licences.txt && \
	cp LICENSE $(WEB_DIR).new/LICENSE.txt && cp /usr/share/common-licenses/GPL-2 $(WEB_DIR).new/GPL-2.txt && \
	(cd $(WEB_DIR).new && files=$$(ls) && \
	 sed -e "s/@BUILD@/$$(cat $$files | sha256sum | cut -c1-16)/" -e "s|@FILES@|$$(printf "'%s', " $$files)|" \
	   $(CURDIR)/app/page/service_worker.js > service_worker.js && \
	 gzip -9 -k -n *.html *.js *.wasm *.webmanifest *.svg *.txt) && \
	rm -rf $(WEB_DIR) && mv $(WEB_DIR).new $(WEB_DIR) && echo "$(WEB_DIR)/: $$(ls $(WEB_DIR) | grep -v '\.gz$$' | xargs)"

# The page on http://127.0.0.1:$(WEB_PORT)/, compressed (add ?rate=N to run the game N
# times faster).
serve-web: web
	python3 app/page/serve.py $(WEB_DIR) $(WEB_PORT)

# The page's test drives Debian's Chromium with puppeteer-core from npm, at the version
# in tests/web/package-lock.json. Where no browser can be installed the test says so and
# is skipped.
web-test-deps:
	$(call need,$(if $(shell command -v npm),,npm))
	$(call try_need,/usr/bin/chromium,chromium,the page's test)
	@mkdir -p $(BUILD_DIR)/web-test && \
	if ! cmp -s tests/web/package-lock.json $(BUILD_DIR)/web-test/package-lock.json; then \
	  cp tests/web/package.json tests/web/package-lock.json $(BUILD_DIR)/web-test/ && \
	  (cd $(BUILD_DIR)/web-test && npm ci --no-audit --no-fund) || \
	  { rm -f $(BUILD_DIR)/web-test/package-lock.json; exit 1; }; \
	fi

# $(call folder_zip,DIR,FOLDER,ZIP): DIR/ZIP holding DIR/FOLDER, its files in a fixed
# order, every date the last commit's, no owner and no extra fields, so that two clones
# of one commit give the same bytes.
define folder_zip
chmod -R u=rwX,go=rX $(1)/$(2) && find $(1)/$(2) -exec touch -h -d @$(SOURCE_DATE_EPOCH) {} + && \
rm -f $(1)/$(3) && (cd $(1) && find $(2) | LC_ALL=C sort | TZ=UTC zip -q -X -@ $(3))
endef

# build/windows/zymborks-VERSION-win64.zip and zymborks-VERSION-setup.exe. The zip holds
# one folder, made by folder_zip.
windows:
	$(call need,$(WINDOWS_PACKAGES))
	packaging/windows/build_sdl2.sh $(abspath $(WINDOWS_DIR)) $(JOBS)
	cmake -S . -B $(WINDOWS_DIR)/game -DCMAKE_BUILD_TYPE=Release -DZYM_TESTS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/packaging/windows/mingw-w64.cmake -DSDL2_DIR=$(abspath $(WINDOWS_DIR))/sdl2/lib/cmake/SDL2
	cmake --build $(WINDOWS_DIR)/game -j $(JOBS)
	@stage=$(WINDOWS_DIR)/zymborks-$(VERSION) && rm -rf $$stage && \
	cmake --install $(WINDOWS_DIR)/game --prefix $$stage > /dev/null && \
	$(call folder_zip,$(WINDOWS_DIR),zymborks-$(VERSION),$(notdir $(WINDOWS_ZIP))) && \
	makensis -V2 -DBUILD=$(abspath $(WINDOWS_DIR))/game -DSOURCE=$(abspath $(WINDOWS_DIR))/zymborks-$(VERSION) \
	  -DOUTFILE=$(abspath $(WINDOWS_SETUP)) packaging/windows/zymborks.nsi && \
	ls -l $(WINDOWS_ZIP) $(WINDOWS_SETUP)

# The zip and the installer built again from a copy of this tree in another folder, SDL2
# and all (part of make test): the same bytes.
WINDOWS_COPY := $(BUILD_DIR)/windows-copy
windows-check: windows
	@rm -rf $(WINDOWS_COPY) && mkdir -p $(WINDOWS_COPY)/tree && \
	git ls-files -z -co --exclude-standard | xargs -0 sh -c 'for f; do [ -e "$$f" ] && echo "$$f"; done' sh | \
	  tar -cf - -T - | tar -xf - -C $(WINDOWS_COPY)/tree && \
	$(MAKE) -s -C $(WINDOWS_COPY)/tree windows SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) JOBS=$(JOBS) \
	  > $(WINDOWS_COPY)/build.log 2>&1 || { cat $(WINDOWS_COPY)/build.log; exit 1; }
	@for file in $(WINDOWS_ZIP) $(WINDOWS_SETUP); do \
	  cmp $$file $(WINDOWS_COPY)/tree/$$file || { echo "$$file: a copy of the tree built other bytes"; exit 1; }; \
	  echo "$$(sha256sum $$file): the same from a copy of the tree"; \
	done
	@rm -rf $(WINDOWS_COPY)

# The Windows game's test runs it under Debian's Wine; where Wine cannot be installed
# the test says so and is skipped. Its resources are read with icoutils, on Linux.
windows-test-deps:
	$(call need,$(WINDOWS_TEST_PACKAGES))
	$(call try_need,/usr/lib/wine/wine64,wine64,the Windows programs' test)

# make release: what a release puts out, in $(RELEASE_DIR)/, listed in SHA256SUMS: the
# tarball, the Debian source package and the .deb built from it, the Windows zip and
# installer, and the page in a zip of one folder. Each binary names the tarball as its
# complete source (the package's copyright file, the Windows README, the page's licence
# note). Changes not committed are refused: a release is the source of one commit.
WEB_ZIP := zymborks-$(VERSION)-web.zip
release:
	@dirty=$$(git status --porcelain --untracked-files=no 2>&1) && [ -z "$$dirty" ] || \
	  { echo "make release packs a commit, and the tree is not one:"; echo "$$dirty"; exit 1; }
	rm -rf $(RELEASE_DIR)
	$(MAKE) package windows web
	@cp -r $(WEB_DIR) $(RELEASE_DIR)/zymborks-$(VERSION)-web && \
	$(call folder_zip,$(RELEASE_DIR),zymborks-$(VERSION)-web,$(WEB_ZIP)) && rm -rf $(RELEASE_DIR)/zymborks-$(VERSION)-web && \
	cp $(PACKAGE_DIR)/zymborks_$(VERSION)-*.deb $(WINDOWS_ZIP) $(WINDOWS_SETUP) $(RELEASE_DIR)/ && \
	cd $(RELEASE_DIR) && sha256sum $$(ls | LC_ALL=C sort) > SHA256SUMS && \
	echo "$(RELEASE_DIR)/:" && cat SHA256SUMS

clean:
	rm -rf $(BUILD_DIR)
