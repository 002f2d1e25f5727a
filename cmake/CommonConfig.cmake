# Settings every Kinlore target shares.
add_library(kinlore_common_cfg INTERFACE)
target_compile_features(kinlore_common_cfg INTERFACE cxx_std_20)
target_compile_definitions(kinlore_common_cfg INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER)
target_compile_options(kinlore_common_cfg INTERFACE -Wall -Wextra)
