/* The program's code right after the stubs that the loader and the first
   calls into the C library touch (.init, .plt), so that those share a
   64 KiB window with the code the first screen runs rather than take one
   at the far end of it. */
SECTIONS { .text : { *(.text .text.*) } } INSERT AFTER .plt;
