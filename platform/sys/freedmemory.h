#pragma once
// Memory the program freed, handed back to the system.

namespace kx::sys {

// Gives the allocator's free pages back to the system. A print or export job
// frees far more than the program holds between jobs (the page writer's
// buffers above all), and the allocator would otherwise keep it until the
// program ends; called once a job is over, so no job pays for it between
// its pages.
void GiveFreedMemoryBack();

} // namespace kx::sys
