// Leaks the tests may not be blamed for, built into every test program: the sanitizer reads this
// at start-up, whatever environment the test runner hands over.
extern "C" const char *__lsan_default_suppressions()
{
  // OpenSSL's per-thread state, left behind now and then when the network layer's thread ends as
  // the test process exits (a timing matter of the TLS library, not of our code).
  return "leak:libcrypto.so\n";
}
