// FAILRUN.COM R|C: runs OMER.COM with its standard output on a file open
// for reading only (R) or closed (C), and its standard error on ERR.TXT,
// then ends with OMER.COM's errorlevel as its own.
    .code16
    .text
    .globl start
start:
    movb $0x4a, %ah             // give back all memory past our 64 KiB,
    movw $0x1000, %bx           // so that DOS has room to run OMER.COM
    int $0x21

    movb $0x3c, %ah             // create ERR.TXT
    xorw %cx, %cx
    movw $err_name, %dx
    int $0x21
    movw $2, %cx                // and make it handle 2
    call move_handle

    cmpb $'C', 0x82             // the first letter of the command tail
    je close_stdout
    movw $0x3d00, %ax           // open RO.TXT for reading only
    movw $read_only_name, %dx
    int $0x21
    movw $1, %cx                // and make it handle 1
    call move_handle
    jmp run_omer
close_stdout:
    movb $0x3e, %ah
    movw $1, %bx
    int $0x21

run_omer:
    movw %cs, tail_segment
    movw %cs, fcb1_segment
    movw %cs, fcb2_segment
    movw %sp, saved_sp
    movw $0x4b00, %ax           // load and run OMER.COM
    movw $omer_name, %dx
    movw $exec_block, %bx
    int $0x21
    movw %cs, %ax               // DOS may leave every register but CS:IP changed
    movw %ax, %ds
    movw %ax, %es
    cli
    movw %ax, %ss
    movw saved_sp, %sp
    sti
    movb $0x4d, %ah             // OMER.COM's errorlevel, in AL
    int $0x21
    movb $0x4c, %ah             // becomes ours
    int $0x21

// Makes handle CX refer to what handle AX does, then closes AX.
move_handle:
    movw %ax, %bx
    movb $0x46, %ah
    int $0x21
    movb $0x3e, %ah
    int $0x21
    ret

exec_block:
    .word 0                     // OMER.COM gets a copy of our environment
    .word tail
tail_segment:
    .word 0
    .word fcb
fcb1_segment:
    .word 0
    .word fcb
fcb2_segment:
    .word 0
tail:
    .byte 0, 0x0d               // no arguments
fcb:
    .byte 0
    .ascii "           "
    .space 25
saved_sp:
    .word 0
err_name:
    .asciz "ERR.TXT"
read_only_name:
    .asciz "RO.TXT"
omer_name:
    .asciz "OMER.COM"
