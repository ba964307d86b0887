// CLOCK.COM: writes DOS's time of day to standard output as four bytes,
// hours, minutes, seconds and hundredths, read here with INT 21h function
// 2Ch on its own, so that a test can check how OMER.COM reads the clock.
    .code16
    .text
    .globl start
start:
    movb $0x2c, %ah             // get time: CH hours, CL minutes,
    int $0x21                   // DH seconds, DL hundredths
    movb %ch, reading
    movb %cl, reading + 1
    movb %dh, reading + 2
    movb %dl, reading + 3
    movw $0x4000, %ax           // write to a handle:
    movw $1, %bx                // standard output,
    movw $4, %cx                // four bytes
    movw $reading, %dx
    int $0x21
    movw $0x4c00, %ax           // end, errorlevel 0
    int $0x21

reading:
    .space 4
