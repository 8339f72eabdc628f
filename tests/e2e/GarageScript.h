#pragma once

// An input script for the garage: buy the first paint and the second tyres (each picked, bought
// in the prompt and picked again to wear it), then drive off to the game scene.
inline constexpr const char* kBuyPaintAndTyresScript =
    "0.2 call \"UI Root\" Clicked_GetTextureOptions\n"
    "0.6 call \"UI Root\" Clicked_Texture_1\n"
    "0.7 click \"UI Root/Prompt_Buy/Buy\"\n"
    "0.8 call \"UI Root\" Clicked_Texture_1\n"
    "0.9 call \"UI Root\" Clicked_GetTyreOptions\n"
    "1.3 call \"UI Root\" Clicked_Tyre_2\n"
    "1.4 click \"UI Root/Prompt_Buy/Buy\"\n"
    "1.5 call \"UI Root\" Clicked_Tyre_2\n"
    "1.6 click \"UI Root/Background/Button_Exit\"\n";
