#pragma once
// Memory the program freed, handed back to the system.

namespace kx::sys {

// Until HoldAllocatorThresholds, blocks up to the given size come from the
// heap and what is freed stays there for reuse, however large: for work that
// takes and frees buffers of many megabytes over and over.
void KeepFreedBlocksUpTo(int largest);

// Keeps the allocator at its first thresholds for the rest of the run: left
// to itself, it raises them after each large block freed, up to tens of
// megabytes, and what a job's reading thread freed below them then stays
// with the program until it ends. Called as the program starts, and again
// by whatever raised them for a while once it is done.
void HoldAllocatorThresholds();

// Makes no further heap for a thread that starts from now on: it takes its
// blocks from a heap the program already has. The program's other threads
// are few and brief (a list's long read, Qt's pool), and a heap made for one
// stays with the program after the thread has ended, partly used, a hundred
// kilobytes and more apiece. Called as the program starts.
void ShareOneHeap();

// Gives the allocator's free pages back to the system. A print or export job
// frees far more than the program holds between jobs (the page writer's
// buffers above all), and the allocator would otherwise keep it until the
// program ends; called once a job is over, so no job pays for it between
// its pages.
void GiveFreedMemoryBack();

} // namespace kx::sys
