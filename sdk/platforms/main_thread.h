#pragma once
// Moving plugin reports onto the main thread. A report made on the main thread runs at
// once; one made on any other thread waits for the dispatcher's next drain (UMTD).
#include <functional>

namespace sdk::main_thread {

// Records the calling thread as the main thread (the SDK does so when it starts; until
// then the thread that initialised the program counts).
void Mark();
bool IsCurrent();
// Runs `action` now on the main thread, else queues it for the main thread.
void Run(std::function<void()> action);
// Always queues `action` for the main thread's next drain (answers that must not run
// inside the call that caused them).
void Later(std::function<void()> action);

}  // namespace sdk::main_thread
