// Empty source of the target that builds a test folder's precompiled header.
