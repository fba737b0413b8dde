library(testthat)
library(moskelt)

test_check("moskelt")
