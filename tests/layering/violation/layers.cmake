set(CAROUSIX_LAYERS low high)
set(CAROUSIX_LINKS_low)
set(CAROUSIX_LINKS_high low)
