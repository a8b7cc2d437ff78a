# Assertions: each prints what differed and fails the test.

expect_eq() {
  local actual=$1 expected=$2 what=$3
  [ "$actual" = "$expected" ] && return 0
  echo "$what: expected [$expected], got [$actual]" >&2
  return 1
}

expect_ge() {
  local actual=$1 least=$2 what=$3
  [ "$actual" -ge "$least" ] 2>/dev/null && return 0
  echo "$what: expected at least $least, got [$actual]" >&2
  return 1
}

expect_le() {
  local actual=$1 most=$2 what=$3
  [ "$actual" -le "$most" ] 2>/dev/null && return 0
  echo "$what: expected at most $most, got [$actual]" >&2
  return 1
}

expect_match() {
  local actual=$1 pattern=$2 what=$3
  [[ $actual =~ $pattern ]] && return 0
  echo "$what: [$actual] does not match /$pattern/" >&2
  return 1
}

# Polls until COMMAND's output equals EXPECTED (10 s), then checks it once more.
eventually_eq() {
  local expected=$1 what=$2
  shift 2
  local n out
  for ((n = 0; n < 100; n++)); do
    out=$("$@" 2>/dev/null || true)
    [ "$out" = "$expected" ] && return 0
    nap 0.1
  done
  echo "$what: expected [$expected], still [$out]" >&2
  return 1
}
