// The program's first instructions. DOS enters with CS:IP at _start, DS = ES
// = the program segment prefix and SS:SP at the top of the stack the MZ
// header asked for (SS = CS: the program is one segment).
//
// The steps: refuse a processor below the 386 or one in virtual 8086 mode;
// one segment for everything (CS = DS = ES = SS, the whole ESP set, since
// the compiled code uses 32-bit registers and addresses); zero the
// zero-initialised data; give DS, ES, FS and GS a 4 GiB limit ("unreal"
// addressing, see README.md) so that 32-bit offsets reach all of memory;
// run the constructors; run the reader; end with exit code 0.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    mov %ds, %bx                    // the program segment prefix
    mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    cli
    mov %ax, %ss
    movl $nubro_stack_top, %esp
    sti
    cld
    mov %bx, nubro_psp_segment

    // 8086 and 80186: flag bits 12 to 15 are always set.
    pushf
    pop %ax
    and $0x0FFF, %ax
    push %ax
    popf
    pushf
    pop %ax
    and $0xF000, %ax
    cmp $0xF000, %ax
    je not_usable
    // 80286 in real mode: flag bits 12 to 14 are always clear.
    pushf
    pop %ax
    or $0x7000, %ax
    push %ax
    popf
    pushf
    pop %ax
    test $0x7000, %ax
    jz not_usable
    // A memory manager runs DOS in virtual 8086 mode, where the limits of the
    // segment registers cannot be raised: the protection-enable bit is set.
    smsw %ax
    test $1, %al
    jnz not_usable

    // Zero-initialised data (the DMA area and the stacks need no zeroing).
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xor %al, %al
    rep stosb

    call enter_unreal

    // Constructors, in order.
    movl $__init_array_start, %esi
1:  cmpl $__init_array_end, %esi
    jae 2f
    pushl %esi
    calll *(%esi)
    popl %esi
    addl $4, %esi
    jmp 1b
2:
    calll nubro_dos_main
    mov $0x4C00, %ax
    int $0x21

not_usable:
    mov $cannot_run_text, %dx
    mov $0x09, %ah
    int $0x21
    mov $0x4C01, %ax
    int $0x21

// Protected mode for as long as it takes to load the four data segment
// registers from a descriptor with base 0 and a 4 GiB limit; back in real
// mode the registers get the program's segment again and keep the limit.
// SS keeps its 64 KiB limit: the compiled code keeps a frame pointer, so
// only the stack is addressed through SS.
enter_unreal:
    xor %eax, %eax
    mov %cs, %ax
    shl $4, %eax
    addl $unreal_gdt, %eax
    movl %eax, unreal_gdtr + 2      // linear address of the table
    cli
    lgdtl unreal_gdtr
    mov %cr0, %eax
    or $1, %al
    mov %eax, %cr0
    jmp 3f                          // the 386 needs the prefetch queue flushed
3:  mov $8, %bx
    mov %bx, %ds
    mov %bx, %es
    mov %bx, %fs
    mov %bx, %gs
    and $0xFE, %al
    mov %eax, %cr0
    jmp 4f
4:  mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    mov %ax, %fs
    mov %ax, %gs
    sti
    ret

    .section .rodata.startup, "a"
cannot_run_text:
    .ascii "NUBRO needs a 386 or better with DOS in real mode (no memory manager\r\n"
    .ascii "that runs DOS in virtual 8086 mode).\r\n$"

    .section .data.startup, "aw"
    .balign 8
unreal_gdt:
    .quad 0                         // the null descriptor
    .word 0xFFFF, 0x0000            // limit 15..0, base 15..0
    .byte 0x00, 0x92, 0x8F, 0x00    // base 23..16, present writable data, 4 KiB units + limit 19..16, base 31..24
unreal_gdtr:
    .word 15                        // table limit
    .long 0                         // table base, set at run time

    // Initialised data, so that zeroing the rest does not wipe it.
    .globl nubro_psp_segment
    .balign 2
nubro_psp_segment:
    .word 0

    .section .note.GNU-stack, "", @progbits
