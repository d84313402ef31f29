/* The DOS program: one MZ file that fills the container's program slot
   exactly (PROGRAM_FILE_BYTES, given to the link from kProgramFileBytes in
   src/container/container.h), a 512-byte header and the load image, and one
   segment of at most 64 KiB at run time:

     0            code (startup first), read-only data, initialised data
     image end    zero-initialised data (it may lie over the image's zero
                  tail: it is zeroed at start)
                  the 4 KiB DMA area: the last 4,096 bytes of the data
                  the interrupt handlers' stack
     stack bottom the stack, up to the top, where SS:SP starts
     top          the end of the memory the program keeps

   The header asks DOS for the memory from the load image's end to the top,
   and the program gives the rest back at start. There are no relocations:
   CS and SS are relative to the load segment, and the code reads CS. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

HEADER_BYTES = 512;
IMAGE_BYTES = PROGRAM_FILE_BYTES - HEADER_BYTES;
DMA_AREA_BYTES = 4096;
/* Deliberate: a 4 KiB stack, not the 1,536 bytes the reader was laid out
   with, and a 2 KiB one of the handlers' own: compiled code with frame
   pointers needs more room than hand-written code (a whole visit in DOSBox
   used about 610 and 180 bytes), and the segment has room for a wide
   margin. */
INTERRUPT_STACK_BYTES = 2048;
STACK_BYTES = 4096;

SECTIONS
{
    /* Built here so that the header and the layout cannot disagree. Its
       address lies outside the segment; only its place in the file counts. */
    .header 0x10000 : AT(0) {
        SHORT(0x5A4D)                               /* "MZ" */
        SHORT(PROGRAM_FILE_BYTES % 512)             /* bytes in the last page */
        SHORT((PROGRAM_FILE_BYTES + 511) / 512)     /* pages, the last one partial */
        SHORT(0)                                    /* relocation entries */
        SHORT(HEADER_BYTES / 16)                    /* header paragraphs */
        SHORT(nubro_alloc_paragraphs)               /* minimum beyond the image */
        SHORT(nubro_alloc_paragraphs)               /* maximum beyond the image */
        SHORT(0)                                    /* SS */
        SHORT(nubro_stack_top)                      /* SP */
        SHORT(0)                                    /* checksum */
        SHORT(_start)                               /* IP */
        SHORT(0)                                    /* CS */
        SHORT(0x1C)                                 /* relocation table, empty */
        SHORT(0)                                    /* overlay number */
        . = HEADER_BYTES;
    }

    .text 0 : AT(HEADER_BYTES) {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    nubro_code_end = .;
    .rodata : {
        *(.rodata .rodata.*)
        *(.data.rel.ro .data.rel.ro.*)
    }
    nubro_read_only_end = .;
    .data : {
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    nubro_image_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    .dma_area (NOLOAD) : ALIGN(16) {
        . += DMA_AREA_BYTES;
        nubro_dma_area_end = .;
    }
    .stacks (NOLOAD) : ALIGN(16) {
        . += INTERRUPT_STACK_BYTES;
        nubro_interrupt_stack_top = .;
        nubro_stack_bottom = .;
        . += STACK_BYTES;
        nubro_stack_top = .;
    }
    nubro_segment_top = .;
    nubro_alloc_paragraphs = (MAX(nubro_segment_top, IMAGE_BYTES) - IMAGE_BYTES + 15) / 16;

    ASSERT(nubro_segment_top <= 0x10000, "the program's code, data and stacks do not fit one 64 KiB segment")

    /DISCARD/ : {
        *(.comment)
        *(.note .note.*)
        *(.eh_frame .eh_frame_hdr)
        *(.rel.* .rela.*)
        *(.got .got.* .igot .igot.*)
        *(.iplt .plt .plt.*)
        *(.debug*)
    }
}
