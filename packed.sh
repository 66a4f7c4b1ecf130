#!/bin/sh
exec /tmp/cmp/mortavel-new --solver packed "$@"
