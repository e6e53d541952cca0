// The program's one ordered start-up list: every library's registrations (classes found by name,
// file formats, the standard output filters) in building order, and their teardown in reverse.
// The executable, every test program and the benchmarks start through it, so no library needs to
// register anything as a side effect of constructing an object. It holds no state of its own.
#pragma once

// Registers each library, the lowest in the building order first. Called once, before the
// application object is made; again only after ShutDown. When a library's registration fails,
// that library and the ones registered before it are torn down again and the failure
// propagates.
void StartUp();
// Tears the libraries down in reverse order; called after the application object is gone.
void ShutDown();
