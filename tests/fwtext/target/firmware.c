/* The firmware text kit on a microcontroller: draws the texts of texts.h
 * into a 128x64 frame in each layout (built with the --firmware-cp949 kit,
 * its CP949 texts too), sends every frame back as hex, and times the kit.
 *
 * Output, one record a line:
 *   F LAYOUT            a frame follows, 16 lines of 64 bytes in hex
 *   C NAME CHARS COUNT  (AVR) the call NAME drew CHARS characters in COUNT
 *                       cycles, counted by Timer1 at the CPU clock
 *   M ID NAME CHARS     (ARM) marker ID starts NAME; the instructions up to
 *                       marker ID + 1 are counted from qemu's execution log
 *   D                   done
 * AVR writes it to USART0, which simavr prints; ARM through semihosting. */
#include <stddef.h>
#include <stdint.h>

#include "lcdsim_text.h"
#include "texts.h"

#define WIDTH 128
#define HEIGHT 64
#define FRAME_BYTES (WIDTH * HEIGHT / 8)

static unsigned char frame[FRAME_BYTES];

#ifdef __AVR__
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

static void out_char(char c)
{
    while (!(UCSR0A & (1 << UDRE0))) {
    }
    UDR0 = (uint8_t)c;
}

static volatile uint16_t overflows;

ISR(TIMER1_OVF_vect)
{
    ++overflows;
}

static void out_start(void)
{
    UCSR0B = 1 << TXEN0;
    TCCR1A = 0;
    TCCR1B = 1 << CS10; /* Timer1 counts CPU cycles */
    TIMSK1 = 1 << TOIE1;
}

static void out_end(void)
{
    cli();
    sleep_cpu(); /* simavr ends the run here */
}
#else
static int semihost(int op, const void *arg)
{
    register int r0 __asm__("r0") = op;
    register const void *r1 __asm__("r1") = arg;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

static char line[160];
static unsigned lineLength;

static void out_char(char c)
{
    line[lineLength++] = c;
    if (c == '\n' || lineLength == sizeof line - 1) {
        line[lineLength] = 0;
        semihost(0x04, line); /* SYS_WRITE0 */
        lineLength = 0;
    }
}

static void out_start(void) {}

static void out_end(void)
{
    semihost(0x18, (const void *)0x20026); /* SYS_EXIT, application exit */
    for (;;) {
    }
}

/* The execution log shows every entry to this function. */
__attribute__((noinline)) void lcdsim_fw_marker(int id)
{
    __asm__ volatile("" : : "r"(id) : "memory");
}
#endif

static void out_text(const char *s)
{
    while (*s)
        out_char(*s++);
}

static void out_number(long n)
{
    char digits[12];
    int i = 0;
    if (n < 0) {
        out_char('-');
        n = -n;
    }
    do {
        digits[i++] = (char)('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (i > 0)
        out_char(digits[--i]);
}

static void draw(const struct timed_text *c)
{
#ifdef LCDSIM_FW_CP949
    if (c->cp949) {
        lcdsim_fw_text_cp949(frame, WIDTH, HEIGHT, c->layout, c->x, c->y, c->text);
        return;
    }
#endif
    lcdsim_fw_text(frame, WIDTH, HEIGHT, c->layout, c->x, c->y, c->text);
}

static void out_hex(unsigned b)
{
    static const char hex[] = "0123456789abcdef";
    out_char(hex[b >> 4]);
    out_char(hex[b & 15u]);
}

int main(void)
{
    int layout;
    unsigned i, t;
    out_start();
    for (layout = LCDSIM_FW_PAGES; layout <= LCDSIM_FW_ROWS; ++layout) {
        for (i = 0; i < FRAME_BYTES; ++i)
            frame[i] = FRAME_PATTERN(i);
        for (t = 0; t < sizeof placed / sizeof placed[0]; ++t)
            lcdsim_fw_text(frame, WIDTH, HEIGHT, layout, placed[t].x, placed[t].y, placed[t].text);
#ifdef LCDSIM_FW_CP949
        for (t = 0; t < sizeof placed_cp949 / sizeof placed_cp949[0]; ++t)
            lcdsim_fw_text_cp949(frame, WIDTH, HEIGHT, layout, placed_cp949[t].x, placed_cp949[t].y,
                                 placed_cp949[t].text);
#endif
        out_text("F ");
        out_number(layout);
        out_char('\n');
        for (i = 0; i < FRAME_BYTES; ++i) {
            out_hex(frame[i]);
            if (i % 64 == 63)
                out_char('\n');
        }
    }

    for (t = 0; t < sizeof timed / sizeof timed[0]; ++t) {
        const struct timed_text *c = &timed[t];
#ifdef __AVR__
        uint16_t end;
        uint32_t cycles;
        TCNT1 = 0;
        overflows = 0;
        TIFR1 = 1 << TOV1;
        sei();
        draw(c);
        cli();
        end = TCNT1;
        cycles = (uint32_t)overflows << 16 | end;
        if ((TIFR1 & (1 << TOV1)) && end < 0x8000u)
            cycles += 0x10000ul; /* wrapped after the interrupts stopped */
        out_text("C ");
        out_text(c->name);
        out_char(' ');
        out_number(c->chars);
        out_char(' ');
        out_number((long)cycles);
        out_char('\n');
#else
        out_text("M ");
        out_number(2 * (long)t);
        out_char(' ');
        out_text(c->name);
        out_char(' ');
        out_number(c->chars);
        out_char('\n');
        lcdsim_fw_marker(2 * (int)t);
        draw(c);
        lcdsim_fw_marker(2 * (int)t + 1);
#endif
    }
    out_text("D\n");
    out_end();
    return 0;
}
