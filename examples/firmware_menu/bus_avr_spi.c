/* The board on the device: an ATmega328P driving the module's SPI pins
 * (SCK PB5, MOSI PB3, CS PB2, D/C PB1, RES PB0). The same menu.c, ssd1306.c
 * and lcdsim_text.c build with it, unchanged:
 *   avr-gcc -mmcu=atmega328p -Os menu.c ssd1306.c bus_avr_spi.c lcdsim_text.c
 * A board with buttons calls menu_move and menu_change from their handlers. */
#include <avr/io.h>

#include "bus.h"
#include "menu.h"

void bus_write(int dc, const unsigned char *bytes, size_t n)
{
    if (dc)
        PORTB |= 1 << PB1;
    else
        PORTB &= (unsigned char)~(1 << PB1);
    PORTB &= (unsigned char)~(1 << PB2);
    while (n-- != 0) {
        SPDR = *bytes++;
        while (!(SPSR & (1 << SPIF))) {
        }
    }
    PORTB |= 1 << PB2;
}

int main(void)
{
    DDRB = (1 << PB5) | (1 << PB3) | (1 << PB2) | (1 << PB1) | (1 << PB0);
    PORTB = (1 << PB2);                   /* CS high, RES low: reset */
    SPCR = (1 << SPE) | (1 << MSTR);      /* SPI master, mode 0, clock / 4 */
    SPSR = 1 << SPI2X;                    /* clock / 2 */
    PORTB |= 1 << PB0;                    /* out of reset */
    menu_start();
    for (;;) {
    }
}
