#!/usr/bin/env bash
# Runs e2e/run.sh inside a private network namespace, so its stand-in on
# 127.0.0.1:3002 meets no other run's: several checkouts can run their suites
# at once on one machine. Needs root (or CAP_SYS_ADMIN); arguments as run.sh.
set -euo pipefail
E2E="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec unshare --net bash -c 'ip link set lo up && exec bash "$0/run.sh" "$@"' "$E2E" "$@"
