// FAILRUN.COM MODE: runs OMER.COM with its standard output
//   READONLY   on a file open for reading only;
//   CLOSED     closed;
//   PLAIN      where it is and as it is;
//   SHORT      where it is, with every write to it answered as a full
//              disk answers: the carry clear and one byte fewer written
//              than asked, none in fact;
//   FAILCLOSE  where it is, with its close answered by DOS's "invalid
//              handle";
//   MEMORY     where it is, with every write refused, the carry set, with
//              code 8, "insufficient memory", as DOSBox answers a write
//              to AUX;
//   UNKNOWN    the same with code 100, which DOS has no message for.
// A mode is told by its first letter.  Its standard error goes to
// ERR.TXT.  Then it ends with OMER.COM's errorlevel as its own.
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

    movb 0x82, %al              // the first letter of the command tail
    movb %al, mode
    cmpb $'P', %al
    je run_omer
    cmpb $'C', %al
    je close_stdout
    cmpb $'S', %al
    je hook_int21
    cmpb $'F', %al
    je hook_int21
    cmpb $'M', %al
    je hook_int21
    cmpb $'U', %al
    je hook_int21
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
    jmp run_omer
hook_int21:
    movw $0x3521, %ax           // the INT 21h vector, into ES:BX
    int $0x21
    movw %bx, old_int21
    movw %es, old_int21 + 2
    movw $0x2521, %ax           // and ours in its place
    movw $failing_int21, %dx
    int $0x21
    movb $1, hooked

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
    movb %al, errorlevel
    cmpb $1, hooked             // give DOS its own INT 21h back
    jne end
    movw $0x2521, %ax
    ldsw old_int21, %dx
    int $0x21
    movw %cs, %ax
    movw %ax, %ds
end:
    movb errorlevel, %al        // OMER.COM's errorlevel becomes ours
    movb $0x4c, %ah
    int $0x21

// INT 21h while OMER.COM runs, whose DS is its own: in mode SHORT a
// write to handle 1 writes nothing and says it wrote CX - 1 bytes, in
// mode FAILCLOSE closing handle 1 fails with error 6, in modes MEMORY and
// UNKNOWN a write to it
// fails with error 8 or 100; every other call goes on to DOS.
failing_int21:
    cmpw $1, %bx
    jne to_dos
    cmpb $'F', %cs:mode
    je failing_close
    cmpb $0x40, %ah
    jne to_dos
    cmpb $'M', %cs:mode
    je refused_write
    cmpb $'U', %cs:mode
    je unknown_failure
    movw %cx, %ax
    decw %ax
    sti
    clc
    lret $2                     // with these flags, not the caller's
refused_write:
    movw $8, %ax
    jmp failed
unknown_failure:
    movw $100, %ax
    jmp failed
failing_close:
    cmpb $0x3e, %ah
    jne to_dos
    movw $6, %ax
failed:
    sti
    stc
    lret $2
to_dos:
    ljmpw *%cs:old_int21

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
old_int21:
    .word 0, 0
errorlevel:
    .byte 0
mode:
    .byte 0
hooked:
    .byte 0
err_name:
    .asciz "ERR.TXT"
read_only_name:
    .asciz "RO.TXT"
omer_name:
    .asciz "OMER.COM"
