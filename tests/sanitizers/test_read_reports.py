#!/usr/bin/env python3
"""The sanitizer log reader tells reports through our code from the rest, in
the layouts AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer and
ThreadSanitizer write."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import read_reports  # noqa: E402

# {repo} is a temporary repository holding platform/webview/HelperChannel.cpp;
# the logs sit in its build tree, build-tsan/, which relative paths start from.
THREAD_RACES = """==================
WARNING: ThreadSanitizer: data race (pid=4242)
  Read of size 8 at 0x7b0800000010 by thread T3:
    #0 std::__shared_ptr<Inbox>::__shared_ptr /usr/include/c++/12/bits/shared_ptr_base.h:1522 (torvel_editor_tests+0x1d2f3)
    #1 torvel::web::HelperChannel::readLoop(int) ../platform/webview/HelperChannel.cpp:119 (torvel_editor_tests+0x1d2f3)

  Previous write of size 8 at 0x7b0800000010 by main thread:
    #0 std::shared_ptr<Inbox>::reset() /usr/include/c++/12/bits/shared_ptr_base.h:1650 (torvel_editor_tests+0x1e001)

SUMMARY: ThreadSanitizer: data race /usr/include/c++/12/bits/shared_ptr_base.h:1522
==================
==================
WARNING: ThreadSanitizer: data race (pid=4243)
  Write of size 8 at 0x7b0800000099 by thread T9:
    #0 free ../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:711 (libtsan.so.2+0x47e9c)
    #1 g_free <null> (libglib-2.0.so.0+0x5c2d0)
    #2 __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58 (libc.so.6+0x27249)

SUMMARY: ThreadSanitizer: data race (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5c2d0) in g_free
==================
==================
WARNING: ThreadSanitizer: data race (pid=4244)
    #0 juce::Thread::threadEntryPoint() /usr/share/juce/modules/juce_core/threads/juce_Thread.cpp:96 ({repo}/build-tsan/Torvel+0x10)
==================
"""

LEAKS = """
=================================================================
==77==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x7f8 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f9 in FcPatternCreate (/lib/x86_64-linux-gnu/libfontconfig.so.1+0x1f2a3)

Indirect leak of 24 byte(s) in 1 object(s) allocated from:
    #0 0x7f8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55a in vek::app::loadProduct(juce::File const&) {repo}/installer/Product.cpp:40

SUMMARY: AddressSanitizer: 88 byte(s) leaked in 2 allocation(s).
"""

UNDEFINED = """{repo}/tests/installer/PayloadTrailerTest.cpp:48:9: runtime error: null pointer passed as argument 1, which is declared to never be null
    #0 0x55b in filler {repo}/tests/installer/PayloadTrailerTest.cpp:48
    #1 0x55c in main /usr/src/googletest/googletest/src/gtest_main.cc:50
SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior {repo}/tests/installer/PayloadTrailerTest.cpp:48:9 in
"""

NOT_A_REPORT = """==12==WARNING: ASan is ignoring requested __asan_handle_no_return: stack type: default
False positive error reports may follow
"""


class ReadReports(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.repo = Path(folder.name).resolve()
        (self.repo / "platform" / "webview").mkdir(parents=True)
        (self.repo / "platform" / "webview" / "HelperChannel.cpp").touch()
        self.logs = self.repo / "build-tsan" / "logs"
        self.logs.mkdir(parents=True)

    def write(self, **logs):
        for name, text in logs.items():
            (self.logs / name).write_text(text.format(repo=self.repo))

    def read(self):
        ours, others = read_reports.read_folder(self.repo, self.repo / "build-tsan", self.logs)
        return [report[0] for _, report in ours], [report[0] for _, report in others]

    def test_each_report_is_judged_by_its_own_stacks(self):
        self.write(**{"tsan.1": THREAD_RACES, "asan.77": LEAKS, "ubsan.5": UNDEFINED, "asan.12": NOT_A_REPORT})
        ours, others = self.read()

        self.assertEqual(sorted(ours), sorted([
            "WARNING: ThreadSanitizer: data race (pid=4242)",  # our reader, by a path relative to the build tree
            "Indirect leak of 24 byte(s) in 1 object(s) allocated from:",
            UNDEFINED.splitlines()[0].format(repo=self.repo),
        ]))
        self.assertEqual(sorted(others), sorted([
            "WARNING: ThreadSanitizer: data race (pid=4243)",  # relative paths of files we do not have
            "WARNING: ThreadSanitizer: data race (pid=4244)",  # framework code inside a program of ours
            "Direct leak of 64 byte(s) in 1 object(s) allocated from:",
        ]))

    def test_exit_status_fails_only_for_our_reports(self):
        for text, status in ((LEAKS, 1), (LEAKS.replace("{repo}", "/elsewhere"), 0), ("", 0)):
            self.write(**{"asan.1": text})
            run = subprocess.run([sys.executable, str(HERE / "read_reports.py"),
                                  str(self.repo), str(self.repo / "build-tsan"), str(self.logs)],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, status, run.stdout)


if __name__ == "__main__":
    unittest.main()
