// Aligning the selected figures.
#pragma once

// Feature Align.
int align_feature();
