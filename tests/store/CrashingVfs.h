#pragma once
// A SQLite VFS over the default one that kills the process (SIGKILL) at the
// n-th write, sync, truncate or delete once armed: the way to stop a commit
// at every step it takes on disk, for the crash tests.

// Installs the VFS as the default; every connection opened afterwards uses it.
void installCrashingVfs();
// From now on, the `n`-th file operation (1-based) kills the process.
void armCrash(int n);
// The operations counted since armCrash().
int crashCounter();
