// nubro_real_interrupt(vector, registers): what INT n does, for any n: the
// registers and DS and ES are loaded from the record, the flags pushed, the
// interrupt flag cleared and the routine in the vector table called far; the
// registers and flags it returns are stored back into the record. The BIOS
// and DOS services of this layer all go through here.
//
// Record layout (real_mode.h): eax, ebx, ecx, edx, esi, edi (4 bytes each),
// then ds, es and flags (2 bytes each).
    .code16
    .section .text.real_interrupt, "ax"
    .globl nubro_real_interrupt
nubro_real_interrupt:
    pushl %ebp
    movl %esp, %ebp
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    movzbl 8(%ebp), %eax            // the vector number
    xor %bx, %bx
    mov %bx, %fs
    movl %fs:(,%eax,4), %eax        // its segment:offset
    movl %eax, call_target
    movl 12(%ebp), %ebx             // the record
    movl %ebx, record_address       // a service may change EBP
    pushw 24(%ebx)                  // its DS, loaded last
    mov 26(%ebx), %es
    movl (%ebx), %eax
    movl 8(%ebx), %ecx
    movl 12(%ebx), %edx
    movl 16(%ebx), %esi
    movl 20(%ebx), %edi
    movl 4(%ebx), %ebx
    popw %ds
    pushfw
    cli
    lcallw *%cs:call_target
    pushfw
    pushw %ds
    pushl %ebx
    mov %cs, %bx
    mov %bx, %ds
    movl record_address, %ebx
    popl 4(%ebx)
    popw 24(%ebx)
    popw 28(%ebx)
    mov %es, 26(%ebx)
    movl %eax, (%ebx)
    movl %ecx, 8(%ebx)
    movl %edx, 12(%ebx)
    movl %esi, 16(%ebx)
    movl %edi, 20(%ebx)
    popw %fs
    popw %es
    popw %ds
    popal
    popl %ebp
    retl

    .section .bss.real_interrupt, "aw", @nobits
    .balign 4
call_target:
    .skip 4
record_address:
    .skip 4

    .section .note.GNU-stack, "", @progbits
