// Entry stubs for the program's interrupt handlers. A vector that holds one
// of the program's handlers points at a stub here (HandlerAddress hands out
// the slots); the stub names its slot and joins the common entry, which
//   - saves every general register and DS, ES, FS and GS,
//   - loads DS = ES = the program's segment and clears the direction flag,
//   - moves to a stack of the handlers' own (the interrupted code may be on
//     a small stack of DOS or the BIOS), unless it is already on it,
//   - calls the C++ handler of the slot,
//   - restores all of it and returns with IRET, so the interrupted code finds
//     every register as it left it.
    .code16
    .section .text.interrupt_stubs, "ax"

    .globl nubro_interrupt_stub_offsets
    .macro stub slot
stub_\slot:
    pushw $\slot
    jmp common_entry
    .endm

    stub 0
    stub 1
    stub 2
    stub 3
    stub 4
    stub 5
    stub 6
    stub 7

common_entry:
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    mov %sp, %bp
    movzwl 40(%bp), %esi            // the slot number, above 8 bytes of segments and 32 of registers
    mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    cld
    mov %ss, %dx
    movl %esp, %ebx
    cmpb $0, interrupt_depth
    jne 1f
    mov %ax, %ss
    movl $nubro_interrupt_stack_top, %esp
1:  pushl %edx                      // the interrupted stack, to go back to
    pushl %ebx
    incb interrupt_depth
    calll *nubro_interrupt_handlers(,%esi,4)
    decb interrupt_depth
    popl %ebx
    popl %edx
    mov %dx, %ss
    movl %ebx, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    add $2, %sp                     // the slot number
    iret

    .section .rodata.interrupt_stubs, "a"
    .balign 2
nubro_interrupt_stub_offsets:
    .word stub_0, stub_1, stub_2, stub_3, stub_4, stub_5, stub_6, stub_7

    .section .bss.interrupt_stubs, "aw", @nobits
    .globl nubro_interrupt_handlers
    .balign 4
nubro_interrupt_handlers:
    .skip 8 * 4
interrupt_depth:
    .skip 1

    .section .note.GNU-stack, "", @progbits
