# Set-up, build, tests and benchmarks of The Zymborks. Every target installs what is
# missing first (as root with apt-get, otherwise it prints the command to run).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PACKAGES := cmake g++ make libsdl2-dev libx11-dev zlib1g-dev console-data xvfb xdotool \
            libgtest-dev libgmock-dev libbenchmark-dev

.PHONY: all deps build run test bench screenshots clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The game keeps its best score in ZYMBORHI.DAT in the folder it runs in; a first run
# starts from 0.
run: build
	@[ -e ZYMBORHI.DAT ] || printf '0\r\n' > ZYMBORHI.DAT
	$(BUILD_DIR)/zymborks

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

bench: build
	$(BUILD_DIR)/bench/zymborks_bench

# The README's pictures, made by the headless runner from the test scripts.
screenshots: build
	@work=$$(mktemp -d) && printf '0\r\n' > $$work/ZYMBORHI.DAT && \
	(cd $$work && $(CURDIR)/$(BUILD_DIR)/zymborks-sim $(CURDIR)/tests/scripts/game_over.sim && \
	 $(CURDIR)/$(BUILD_DIR)/zymborks-sim $(CURDIR)/tests/scripts/clear_wave.sim) && \
	mkdir -p docs && cp $$work/title.png $$work/play.png $$work/game_over.png $$work/wave2.png docs/ && \
	rm -rf $$work && echo "docs/: title.png play.png game_over.png wave2.png"

clean:
	rm -rf $(BUILD_DIR)
