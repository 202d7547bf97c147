// How the program's heap gives memory back: large blocks straight to the system when freed.
#pragma once

/* Fixes the size from which the C library maps a block of its own, returned to the system
 * when freed. Left to itself the library raises that size to the largest block freed so far
 * (the messages file read at start, some megabytes), and every large block made after it (a
 * journal's list growing by one entry) stays in the heap once freed. Call once, first thing. */
void returnLargeBlocksToSystem();
