#!/bin/sh
# The host with the real Android side (--bridge jvm): a login that fails once is retried through the
# Java classes and the levels are played, every login and advert call logged by the Java side, with no
# warning or error; an unknown side is refused.
#   jvm_host_test.sh PINFALL
set -u
pinfall=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if ! "$pinfall" --headless --data-dir "$work/data" --bridge jvm --autoplay --levels 1-3 --login fail-once \
    --ads watch --package com.nuvix.ovrel.mi >"$work/out" 2>&1; then
    echo "FAILED: the run exited non-zero"; failed=1
fi
for line in "autoplay: 3/3 levels completed" "[Java] SDKBridge: login failed: simulated login failure" \
    "[Java] SDKBridge: login succeeded" '[Java] ADSDKBridge.preloadRewardAd {"posId":"mi-reward-pos-placeholder"}' \
    '[Java] ADSDKBridge.preloadInterstitialAd {"posId":"mi-interstitial-pos-placeholder"}'; do
    grep -qF -- "$line" "$work/out" || { echo "FAILED: no \"$line\""; failed=1; }
done
# (No interstitial is shown in a fresh install's first levels; the contract suite shows one.)
# Every call the game made to the Android side was made in Java too.
calls=$(grep -cE '^\[info\] (InitJson|AdBridge (init|preload|show))' "$work/out")
java=$(grep -cE '^\[info\] \[Java\] (SDKBridge\.init|ADSDKBridge\.(init|preload|show))' "$work/out")
[ "$calls" -gt 0 ] && [ "$calls" -eq "$java" ] || { echo "FAILED: $calls calls, $java in Java"; failed=1; }
if grep -E '^\[(warning|error)\]' "$work/out"; then failed=1; fi
[ $failed -eq 0 ] || cat "$work/out"

if "$pinfall" --headless --data-dir "$work/data" --bridge java --frames 1 >"$work/out" 2>&1 ||
    ! grep -q -- "--bridge" "$work/out"; then
    echo "FAILED: --bridge java was not refused"; cat "$work/out"; failed=1
fi
[ $failed -eq 0 ] && echo ok
exit $failed
