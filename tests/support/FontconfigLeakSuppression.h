#pragma once

// fontconfig 2.14.1 loses a few hundred bytes while it parses its configuration, once per
// process. The sanitizer build's leak checker is told to pass over memory that fontconfig
// itself allocated (its frames have no frame pointers, so the stack ends there); leaks of
// ours, allocated by our code, glib, pango or cairo, still fail the test program. Include
// from one source file of each test program that measures or draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
