/* Reset for a Cortex-M without a C library: copy .data, clear .bss, run
 * main. The vector table holds the initial stack and the reset handler. */
#include <stdint.h>

extern uint32_t _etext, _data, _edata, _bss, _ebss, _stack;
int main(void);
void lcdsim_fw_reset(void);

void lcdsim_fw_reset(void)
{
    uint32_t *from = &_etext, *to = &_data;
    while (to < &_edata)
        *to++ = *from++;
    for (to = &_bss; to < &_ebss;)
        *to++ = 0;
    main();
    for (;;) {
    }
}

struct vector_table {
    uint32_t *stack;
    void (*reset)(void);
};

__attribute__((section(".vectors"), used)) static const struct vector_table vectors = {&_stack, lcdsim_fw_reset};
